#include "server/live/live_service.hpp"

#include <fmt/ranges.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <future>
#include <thread>
#include <unordered_map>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "server/auth/auth_service.hpp"
#include "server/http/http_server.hpp"
#include "server/maps/game_map.hpp"
#include "server/match/match_service.hpp"
#include "server/match/match_store.hpp"
#include "server/match/text_for_log.hpp"
#include "server/questions/question_bank.hpp"

namespace tarkamon::server::live {

namespace asio = boost::asio;

namespace {

using Work = asio::executor_work_guard<asio::io_context::executor_type>;

// What the match thread owns; shared with the socket side, which only posts to it.
struct Hub : match::Outbox {
  explicit Hub(std::shared_ptr<asio::io_context> io) : io(std::move(io)) {}

  void Send(const std::string& userId, match::Frame text) override {
    auto it = peers.find(userId);
    if (it != peers.end()) it->second->Send(std::move(text));
  }

  std::shared_ptr<asio::io_context> io;
  match::MatchService* service = nullptr;                            // null once stopped
  std::unordered_map<std::string, std::shared_ptr<ws::Peer>> peers;  // the current connection of each user
};

// Socket events, from the I/O threads to the match thread, in order per connection.
struct Router : ws::Listener {
  explicit Router(std::shared_ptr<Hub> hub) : hub(std::move(hub)) {}

  void OnOpen(const std::shared_ptr<ws::Peer>& peer) override {
    asio::post(*hub->io, [hub = hub, peer] {
      if (!hub->service) return;
      auto& slot = hub->peers[peer->UserId()];
      if (slot && slot->Id() != peer->Id()) {
        engine::log::Info("[ws] user {}: a newer connection replaces connection {}", peer->UserId(), slot->Id());
        // At once: a replaced connection left to linger would hold a socket for its user (and its cap) for seconds.
        slot->CloseAtOnce("replaced by a newer connection");
      }
      slot = peer;
      hub->service->Connected(peer->UserId());
    });
  }

  void OnMessage(const ws::Peer& peer, Tarkamon::GameMessage message) override {
    asio::post(*hub->io, [hub = hub, user = peer.UserId(), id = peer.Id(), message = std::move(message)] {
      if (!hub->service) return;
      auto it = hub->peers.find(user);
      if (it == hub->peers.end() || it->second->Id() != id) {
        engine::log::Info("[ws] user {}: a message ({}) from a replaced connection ignored", user,
                          match::MaskedForLog(message.Type));
        return;
      }
      hub->service->Handle(user, message);
    });
  }

  void OnClose(const ws::Peer& peer) override {
    asio::post(*hub->io, [hub = hub, user = peer.UserId(), id = peer.Id()] {
      auto it = hub->peers.find(user);
      if (it == hub->peers.end() || it->second->Id() != id) return;
      hub->peers.erase(it);
      if (hub->service) hub->service->Disconnected(user);
    });
  }

  std::shared_ptr<Hub> hub;
};

// The store's calls run on the storage thread; their continuations come back to the match thread.
struct ThreadDeferred : match::Deferred {
  ThreadDeferred(asio::io_context& storage, std::shared_ptr<asio::io_context> match)
      : storage(storage), match(std::move(match)) {}

  void Run(std::function<void()> work, std::function<void(std::exception_ptr)> back) override {
    asio::post(storage, [work = std::move(work), back = std::move(back), match = match]() mutable {
      std::exception_ptr error;
      try {
        work();
      } catch (...) {
        error = std::current_exception();
      }
      asio::post(*match, [back = std::move(back), error] { back(error); });
    });
  }

  asio::io_context& storage;
  std::shared_ptr<asio::io_context> match;
};

std::filesystem::path OrDefault(const std::filesystem::path& p, const std::filesystem::path& fallback) {
  return p.empty() ? fallback : p;
}

}  // namespace

struct LiveService::Impl {
  Impl(LiveOptions o, LiveParts parts)
      : options(std::move(o)),
        clock(options.Clock ? *options.Clock : engine::Clock()),
        random(options.Random ? *options.Random : SystemRandom()),
        bank(questions::QuestionBank::Load(
            OrDefault(options.QuestionsFile, engine::paths::AssetsDirectory() / "questions" / "questions.json"))),
        maps(maps::MapSet::LoadDirectory(OrDefault(options.MapsDirectory, engine::paths::AssetsDirectory() / "maps"))),
        store(parts.Db, parts.Items, parts.Players, &clock, &random),
        matchIo(std::make_shared<asio::io_context>(1)),
        matchWork(matchIo->get_executor()),
        storageWork(storageIo.get_executor()),
        hub(std::make_shared<Hub>(matchIo)),
        deferred(storageIo, matchIo),
        service(match::MatchServiceParts{*hub, deferred, store, clock, random, bank, maps, parts.Items}, options.Match),
        ticker(*matchIo),
        endpoint(SocketOptions(), Authenticator(parts.Auth), std::make_shared<Router>(hub)) {
    hub->service = &service;
    engine::log::Info("[live] {} questions, maps {}", bank.Size(), fmt::join(maps.Ids(), ", "));
    auto unfinished = store.Unfinished();
    storageThread = std::thread([this] { storageIo.run(); });
    matchThread = std::thread([this] { matchIo->run(); });
    if (!unfinished.empty()) {
      RunOnStrand([&] {
        auto waiting = service.Restore(unfinished);
        engine::log::Info("[live] {} matches were left unfinished: {} wait for their players, {} refunded",
                          unfinished.size(), waiting, unfinished.size() - waiting);
      });
    }
    if (options.TickSeconds > 0) asio::post(*matchIo, [this] { ArmTicker(); });
  }

  ws::WsOptions SocketOptions() const {
    ws::WsOptions socket = options.Socket;
    socket.Clock = &clock;
    return socket;
  }

  static ws::Authenticator Authenticator(AuthService& auth) {
    return [&auth](std::string_view token) { return auth.Authenticate(token); };
  }

  void ArmTicker() {
    if (stopping) return;
    ticker.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.TickSeconds)));
    ticker.async_wait([this](const boost::system::error_code& ec) {
      if (ec || stopping) return;
      service.Tick();
      ArmTicker();
    });
  }

  template <class F>
  void RunOnStrand(F&& fn) {
    // Called from the match thread itself, waiting for the strand would wait for ourselves: run at once.
    if (matchIo->get_executor().running_in_this_thread()) {
      fn();
      return;
    }
    std::promise<void> done;
    auto future = done.get_future();
    asio::post(*matchIo, [&] {
      try {
        fn();
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    });
    future.get();
  }

  void Stop() {
    if (stopped) return;
    stopped = true;
    endpoint.CloseAll();
    RunOnStrand([this] {
      stopping = true;
      ticker.cancel();
      service.CutShort();
    });
    // Pending writes of results and refunds finish, then their continuations run on the match thread.
    storageWork.reset();
    storageThread.join();
    RunOnStrand([this] {
      hub->service = nullptr;
      // A connection still open after the grace holds no one here any more (it would hold the endpoint in a cycle).
      hub->peers.clear();
    });
    matchWork.reset();
    matchIo->stop();
    matchThread.join();
  }

  LiveOptions options;
  const engine::ClockSource& clock;
  RandomSource& random;
  questions::QuestionBank bank;
  maps::MapSet maps;
  match::MatchStore store;
  std::shared_ptr<asio::io_context> matchIo;
  Work matchWork;
  asio::io_context storageIo{1};
  Work storageWork;
  std::shared_ptr<Hub> hub;
  ThreadDeferred deferred;
  match::MatchService service;
  asio::steady_timer ticker;
  ws::Endpoint endpoint;
  std::thread storageThread;
  std::thread matchThread;
  bool stopping = false;  // match thread only
  bool stopped = false;
};

LiveService::LiveService(LiveOptions options, LiveParts parts)
    : impl(std::make_unique<Impl>(std::move(options), parts)) {}

LiveService::~LiveService() { Stop(); }

void LiveService::AttachTo(http::HttpServer& http) { http.SetUpgradeHandler(impl->endpoint.Handler()); }

Tarkamon::IsActiveGameResponse LiveService::ActiveGame(const std::string& userId) const {
  return impl->service.ActiveGame(userId);
}

void LiveService::Tick() {
  impl->RunOnStrand([this] { impl->service.Tick(); });
}

void LiveService::OnStrand(const std::function<void(match::MatchService&)>& fn) {
  impl->RunOnStrand([&] { fn(impl->service); });
}

std::size_t LiveService::Connections() const { return impl->endpoint.Connections(); }

const ws::Endpoint& LiveService::Socket() const { return impl->endpoint; }

void LiveService::Stop() {
  if (impl) impl->Stop();
}

}  // namespace tarkamon::server::live
