// Beast lives only in this translation unit.
#include "tools/loadclient/load_client.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/store/paths.hpp"
#include "protocol/wire/protocol.hpp"
#include "protocol/wire/wire_text.hpp"
#include "server/maps/game_map.hpp"

namespace tarkamon::tools::load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bws = beast::websocket;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace protocol = Tarkamon::protocol;

namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds(5);
constexpr auto kPingInterval = std::chrono::seconds(5);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Percentiles Summarise(std::vector<double> v) {
  Percentiles p;
  p.Count = v.size();
  if (v.empty()) return p;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  };
  p.P50 = at(0.50);
  p.P90 = at(0.90);
  p.P99 = at(0.99);
  p.Max = v.back();
  return p;
}

bool IsShared(const std::string& type) {
  return type == protocol::kGameStarted || type == protocol::kGameState || type == protocol::kOpenedTile ||
         type == protocol::kAnswerResult || type == protocol::kEarnGold || type == protocol::kTurnChanged ||
         type == protocol::kGameEnded;
}

bool IsRefusal(const std::string& type) {
  return type == protocol::kNotYourTurn || type == protocol::kNoActionsLeft || type == protocol::kActionRateLimited ||
         type == protocol::kInvalidOptionRemove || type == protocol::kNotEnoughCoin;
}

// What both connections of one match received of the shared messages, for the order check.
struct MatchTrack {
  std::mutex mutex;
  std::map<std::string, std::vector<std::size_t>> seen;  // user id -> hashes of the shared frames, in order
};

struct Run {
  LoadOptions options;
  server::maps::MapSet maps;
  std::atomic<std::uint64_t> received{0}, sent{0}, lost{0}, reordered{0}, refused{0}, errors{0};
  std::atomic<int> connected{0}, started{0}, ended{0}, done{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<double> answerToState, openToOpened;
  std::vector<std::string> problems;
  std::map<std::string, std::shared_ptr<MatchTrack>> tracks;
  Clock::time_point firstStart{};
  bool stopping = false;

  void Note(std::atomic<std::uint64_t>& counter, const std::string& what) {
    ++counter;
    std::lock_guard lock(mutex);
    if (problems.size() < 20) problems.push_back(what);
  }
  std::shared_ptr<MatchTrack> Track(const std::string& a, const std::string& b) {
    std::lock_guard lock(mutex);
    auto key = a < b ? a + "|" + b : b + "|" + a;
    auto& t = tracks[key];
    if (!t) t = std::make_shared<MatchTrack>();
    return t;
  }
};

std::string SignInGuest(tcp::socket& socket, const LoadOptions& o, const std::string& device) {
  bhttp::request<bhttp::string_body> req(bhttp::verb::post, "/auth/guest", 11);
  req.set(bhttp::field::host, o.Host);
  req.set(bhttp::field::content_type, "application/json");
  req.keep_alive(true);
  req.body() = Json{{"device_id", device}}.dump();
  req.prepare_payload();
  bhttp::write(socket, req);
  beast::flat_buffer buffer;
  bhttp::response<bhttp::string_body> res;
  bhttp::read(socket, buffer, res);
  if (res.result_int() != 200) throw std::runtime_error(fmt::format("guest sign-in answered {}", res.result_int()));
  return Json::parse(res.body()).at("data").at("token").get<std::string>();
}

// --- One scripted player -------------------------------------------------------------------------------------

class Player : public std::enable_shared_from_this<Player> {
  enum class Pending { None, Open, Answer };

 public:
  Player(Run& run, asio::io_context& io, std::string token, std::uint32_t seed)
      : run(run),
        ws(asio::make_strand(io)),
        think(ws.get_executor()),
        watchdog(ws.get_executor()),
        pinger(ws.get_executor()),
        token(std::move(token)),
        random(seed) {}

  void Start(const tcp::endpoint& endpoint) {
    beast::get_lowest_layer(ws).async_connect(endpoint, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->Fail("connect: " + ec.message());
      self->ws.set_option(bws::stream_base::decorator([t = self->token](bws::request_type& r) { r.set("Token", t); }));
      self->ws.read_message_max(16 * 1024 * 1024);
      self->ws.async_handshake(self->run.options.Host, "/ws", [self](beast::error_code ec2) {
        if (ec2) return self->Fail("handshake: " + ec2.message());
        ++self->run.connected;
        self->open = true;
        self->Read();
        self->Ping();
        self->Send(self->Envelope(protocol::kFindMatch, nullptr, ""));
      });
    });
  }

  void Stop() {
    asio::post(ws.get_executor(), [self = shared_from_this()] {
      self->stopped = true;
      self->think.cancel();
      self->watchdog.cancel();
      self->pinger.cancel();
      if (self->open) {
        self->open = false;
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(self->ws).close();
      }
    });
  }

 private:
  std::string Envelope(const char* type, Json data, const std::string& as) {
    return Json{
        {protocol::kType, type}, {protocol::kData, std::move(data)}, {protocol::kClientId, as.empty() ? userId : as}}
        .dump();
  }

  void Fail(const std::string& what) {
    if (stopped) return;
    run.Note(run.errors, what);
    Finish();
  }

  void Finish() {
    if (finished) return;
    finished = true;
    ++run.done;
    run.changed.notify_all();
  }

  // --- I/O ---

  void Send(std::string text) {
    outbox.push_back(std::move(text));
    if (!writing) Write();
  }

  void Write() {
    if (outbox.empty() || !open) return;
    writing = true;
    ws.text(true);
    ws.async_write(asio::buffer(outbox.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing = false;
      if (ec) return self->Fail("write: " + ec.message());
      ++self->run.sent;
      self->outbox.pop_front();
      self->Write();
    });
  }

  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        if (!self->stopped && !self->finished) self->Fail("read: " + ec.message());
        return;
      }
      auto now = Clock::now();
      ++self->run.received;
      std::string text = beast::buffers_to_string(self->buffer.data());
      self->buffer.consume(self->buffer.size());
      self->OnFrame(text, now);
      self->Read();
    });
  }

  void Ping() {
    pinger.expires_after(kPingInterval);
    pinger.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->stopped) return;
      self->Send(
          Json{{protocol::kType, protocol::kPing}, {protocol::kData, ""}, {protocol::kClientId, self->token}}.dump());
      self->Ping();
    });
  }

  // --- The game ---

  void OnFrame(const std::string& text, Clock::time_point now) {
    static constexpr auto kPongText =
        Tarkamon::wire_text::Text("{") + Tarkamon::wire_text::Member(protocol::kType, protocol::kPong) + "}";
    if (text == kPongText.View()) return;
    Json j;
    try {
      j = Json::parse(text);
    } catch (const std::exception&) {
      return run.Note(run.errors, "a frame that is not JSON");
    }
    std::string type = j.value("type", "");
    const Json& data = j["data"];
    if (IsShared(type) && track) {
      std::lock_guard lock(track->mutex);
      track->seen[userId].push_back(std::hash<std::string>{}(text));
    }
    if (IsRefusal(type)) run.Note(run.refused, userId + " was refused: " + type);

    if (type == protocol::kMatchedPlayer) {
      opponent = data.value("user_id", "");
      opponentIsBot = data.value("is_bot", false);
      if (!opponentIsBot) track = run.Track(userId, opponent);
      Send(Envelope(protocol::kReady, nullptr, ""));
    } else if (type == protocol::kGameStarted || type == protocol::kGameState) {
      if (type == protocol::kGameStarted) {
        ++run.started;
        std::lock_guard lock(run.mutex);
        if (run.firstStart == Clock::time_point{}) run.firstStart = now;
      }
      int time = data.value("remaining_game_time", 0), round = data.value("round_number", 0);
      if ((lastTime >= 0 && time > lastTime) || round < lastRound)
        run.Note(run.reordered, fmt::format("{}: the clock went from {} to {}, the round from {} to {}", userId,
                                            lastTime, time, lastRound, round));
      lastTime = time;
      lastRound = round;
      state = data;
      if (pending == Pending::Answer) {
        Record(run.answerToState, now - sentAt);
        Settle();
      }
      MaybeAct();
    } else if (type == protocol::kTurnChanged) {
      state["current_turn"] = data.value("current_turn", "");
      MaybeAct();
    } else if (type == protocol::kOpenedTile) {
      if (pending == Pending::Open && data.is_number_integer() && data.get<int>() == tile) {
        Record(run.openToOpened, now - sentAt);
        Settle();
        Later([self = shared_from_this()] { self->AnswerIt(); });
      }
    } else if (type == protocol::kGameEnded) {
      ++run.ended;
      Settle();
      Finish();
    }
  }

  void Record(std::vector<double>& into, Clock::duration d) {
    std::lock_guard lock(run.mutex);
    into.push_back(Ms(d));
  }

  // Whose move it is, as this client may make it: its own, or its bot's.
  std::string Actor() const {
    std::string current = state.value("current_turn", "");
    if (current == userId) return userId;
    if (opponentIsBot && current == opponent) return opponent;
    return "";
  }

  void MaybeAct() {
    if (stopped || finished || scheduled || pending != Pending::None || Actor().empty()) return;
    if (state.value("turn_actions_left", 0) <= 0) return;
    Later([self = shared_from_this()] { self->OpenOne(); });
  }

  template <class F>
  void Later(F f) {
    scheduled = true;
    int jitter =
        run.options.JitterMs > 0 ? static_cast<int>(random() % static_cast<unsigned>(run.options.JitterMs)) : 0;
    think.expires_after(std::chrono::milliseconds(run.options.ThinkMs + jitter));
    think.async_wait([self = shared_from_this(), f = std::move(f)](beast::error_code ec) {
      self->scheduled = false;
      if (ec || self->stopped || self->finished) return;
      f();
    });
  }

  void Expect(Pending what) {
    pending = what;
    sentAt = Clock::now();
    watchdog.expires_after(kAnswerTimeout);
    watchdog.async_wait([self = shared_from_this(), what](beast::error_code ec) {
      if (ec || self->stopped || self->pending != what) return;
      self->run.Note(self->run.lost,
                     fmt::format("{}: no answer to '{}' within 5 s", self->userId,
                                 what == Pending::Open ? protocol::kOpenQuestion : protocol::kAnswerQuestion));
      self->pending = Pending::None;
    });
  }

  void Settle() {
    pending = Pending::None;
    watchdog.cancel();
  }

  void OpenOne() {
    std::string actor = Actor();
    if (actor.empty() || state.value("turn_actions_left", 0) <= 0) return;
    const auto* map = run.maps.Find(state.value("map_id", ""));
    const Json& tiles = state["tiles"];
    if (!map || !tiles.is_array() || tiles.size() != map->Size())
      return run.Note(run.errors, "a state without its map");
    std::vector<std::int32_t> choices;
    auto owned = [&](std::int32_t i) { return tiles[i].value("player_id", "") == actor; };
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(tiles.size()); ++t)
      if (!owned(t) && map->Reaches(owned, t)) choices.push_back(t);
    if (choices.empty()) return;
    tile = choices[random() % choices.size()];
    actingAs = actor;
    Expect(Pending::Open);
    // The bot's tiles are opened under the client's own id, as the game's bot driver does.
    Send(Envelope(protocol::kOpenQuestion, Json{{"id", tile}}, ""));
  }

  void AnswerIt() {
    if (Actor() != actingAs) return;  // the turn went by
    const Json& options = state["tiles"][tile]["question"]["options"];
    if (!options.is_array() || options.empty()) return run.Note(run.errors, "a tile without options");
    std::string option = options[random() % options.size()].get<std::string>();
    Expect(Pending::Answer);
    Send(Envelope(protocol::kAnswerQuestion, Json{{"id", tile}, {"selected_option", option}}, actingAs));
  }

 public:
  std::string userId;
  std::shared_ptr<MatchTrack> track;

 private:
  Run& run;
  bws::stream<beast::tcp_stream> ws;
  asio::steady_timer think, watchdog, pinger;
  beast::flat_buffer buffer;
  std::deque<std::string> outbox;
  bool writing = false, open = false, stopped = false, finished = false, scheduled = false;
  std::string token;
  std::string opponent;
  bool opponentIsBot = false;
  Json state = Json::object();
  int lastTime = -1, lastRound = 0;
  Pending pending = Pending::None;
  Clock::time_point sentAt{};
  std::int32_t tile = -1;
  std::string actingAs;
  std::minstd_rand random;
};

}  // namespace

LoadReport RunLoad(const LoadOptions& o) {
  Run run;
  run.options = o;
  run.maps = server::maps::MapSet::LoadDirectory(o.MapsDirectory.empty() ? engine::paths::AssetsDirectory() / "maps"
                                                                         : std::filesystem::path(o.MapsDirectory));
  int players = o.WithBots ? o.Matches : 2 * o.Matches;
  std::string prefix = o.DevicePrefix.empty()
                           ? fmt::format("load-{}", std::chrono::system_clock::now().time_since_epoch().count())
                           : o.DevicePrefix;

  // Sign-in, in parallel.
  std::vector<std::string> tokens(players);
  {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    std::mutex failMutex;
    std::string failure;
    for (int w = 0; w < std::max(1, o.Threads); ++w)
      workers.emplace_back([&] {
        try {
          asio::io_context io;
          tcp::socket socket(io);
          socket.connect(*tcp::resolver(io).resolve(o.Host, std::to_string(o.Port)).begin());
          for (int i; (i = next++) < players;) tokens[i] = SignInGuest(socket, o, fmt::format("{}-{}", prefix, i));
        } catch (const std::exception& e) {
          std::lock_guard lock(failMutex);
          failure = e.what();
        }
      });
    for (auto& w : workers) w.join();
    if (!failure.empty()) throw std::runtime_error("sign-in failed: " + failure);
  }

  asio::io_context io(o.Threads);
  auto work = asio::make_work_guard(io);
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, o.Threads); ++t) threads.emplace_back([&] { io.run(); });
  tcp::endpoint endpoint = *tcp::resolver(io).resolve(o.Host, std::to_string(o.Port)).begin();

  std::vector<std::shared_ptr<Player>> all;
  for (int i = 0; i < players; ++i) {
    auto p = std::make_shared<Player>(run, io, tokens[i], static_cast<std::uint32_t>(1000 + i));
    all.push_back(p);
  }
  // The user id is what the server calls the player: the account behind the token. The load client learns it from
  // the first "matched_player" of its opponent, so it asks the REST side once per player instead.
  {
    asio::io_context httpIo;
    tcp::socket socket(httpIo);
    socket.connect(endpoint);
    for (int i = 0; i < players; ++i) {
      bhttp::request<bhttp::empty_body> req(bhttp::verb::get, "/account", 11);
      req.set(bhttp::field::host, o.Host);
      req.set("token", tokens[i]);
      req.keep_alive(true);
      bhttp::write(socket, req);
      beast::flat_buffer buffer;
      bhttp::response<bhttp::string_body> res;
      bhttp::read(socket, buffer, res);
      all[i]->userId = Json::parse(res.body()).at("data").at("account").at("user_id").get<std::string>();
    }
  }
  for (auto& p : all) p->Start(endpoint);

  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                     o.DurationSeconds + 30));  // sign-in and matchmaking come first
  {
    std::unique_lock lock(run.mutex);
    for (;;) {
      if (run.done.load() >= players) break;
      if (run.firstStart != Clock::time_point{}) {
        auto playEnd = run.firstStart +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.DurationSeconds));
        deadline = std::min(deadline, playEnd);
      }
      if (Clock::now() >= deadline) break;
      run.changed.wait_for(lock, std::chrono::milliseconds(200));
    }
  }
  auto stopAt = Clock::now();
  for (auto& p : all) p->Stop();
  work.reset();
  for (auto& t : threads) t.join();

  LoadReport r;
  r.Connections = players;
  r.Connected = run.connected.load();
  r.MatchesStarted = o.WithBots ? run.started.load() : run.started.load() / 2;
  r.MatchesEnded = o.WithBots ? run.ended.load() : run.ended.load() / 2;
  r.Seconds =
      run.firstStart == Clock::time_point{} ? 0 : std::chrono::duration<double>(stopAt - run.firstStart).count();
  r.MessagesReceived = run.received.load();
  r.MessagesSent = run.sent.load();
  r.AnswerToState = Summarise(run.answerToState);
  r.OpenToOpened = Summarise(run.openToOpened);
  // Both sides of a match must have seen the same shared messages in the same order, one ahead at most.
  for (auto& [key, track] : run.tracks) {
    std::lock_guard lock(track->mutex);
    if (track->seen.size() != 2) continue;
    const auto& a = track->seen.begin()->second;
    const auto& b = std::next(track->seen.begin())->second;
    std::size_t common = std::min(a.size(), b.size());
    if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()))
      run.Note(run.reordered, "the two sides of match " + key + " saw different sequences");
  }
  r.Lost = run.lost.load();
  r.Reordered = run.reordered.load();
  r.Refused = run.refused.load();
  r.Errors = run.errors.load();
  r.Problems = run.problems;
  return r;
}

std::string Describe(const LoadOptions& o, const LoadReport& r) {
  auto line = [](const char* name, const Percentiles& p) {
    return fmt::format("{}: n={} p50={:.2f} ms p90={:.2f} ms p99={:.2f} ms max={:.2f} ms\n", name, p.Count, p.P50,
                       p.P90, p.P99, p.Max);
  };
  std::string out = fmt::format("matches: {} ({}), connections: {} ({} connected)\n", o.Matches,
                                o.WithBots ? "client + bot" : "two clients", r.Connections, r.Connected);
  out +=
      fmt::format("matches started: {}, ended: {}, play time: {:.1f} s\n", r.MatchesStarted, r.MatchesEnded, r.Seconds);
  double s = r.Seconds > 0 ? r.Seconds : 1;
  out +=
      fmt::format("messages received: {} ({:.0f}/s), sent: {} ({:.0f}/s)\n", r.MessagesReceived,
                  static_cast<double>(r.MessagesReceived) / s, r.MessagesSent, static_cast<double>(r.MessagesSent) / s);
  out += line("answer -> game_state", r.AnswerToState);
  out += line("open -> opened_tile", r.OpenToOpened);
  out += fmt::format("lost: {}, reordered: {}, refused: {}, errors: {}\n", r.Lost, r.Reordered, r.Refused, r.Errors);
  for (const auto& p : r.Problems) out += "  " + p + "\n";
  return out;
}

}  // namespace tarkamon::tools::load
