// What the endpoint and its connections share: the options, the live connections, the counters. Heavy (Boost.Beast):
// included only by this folder's own translation units.
#pragma once

#include <atomic>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/http/upgrade_handler.hpp"
#include "server/ws/ws_endpoint.hpp"

namespace tarkamon::server::ws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bws = beast::websocket;
namespace bhttp = beast::http;

// A connection as the endpoint holds it, whatever its stream.
class ConnectionBase : public Peer {
 public:
  // Drops what is queued and closes at once (server stopping, peer too slow).
  virtual void CloseNow(bws::close_code code, std::string_view reason) = 0;
};

// Closes the connection whatever its layer: TLS streams skip the close_notify on a refusal.
template <class Next>
void ShutdownSend(Next& stream) {
  beast::error_code ignored;
  beast::get_lowest_layer(stream).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(stream).socket().close(ignored);
}

struct Endpoint::Core : http::UpgradeHandler, std::enable_shared_from_this<Endpoint::Core> {
  Core(WsOptions o, Authenticator a, std::shared_ptr<Listener> l)
      : options(std::move(o)), authenticate(std::move(a)), listener(std::move(l)) {}

  bool Accepts(std::string_view path) const override { return path == options.Path; }
  void Upgrade(beast::tcp_stream stream, http::BeastRequest request, std::string remote) override;
  void Upgrade(http::TlsStream stream, http::BeastRequest request, std::string remote) override;
  void Shutdown() override { CloseAll(std::chrono::milliseconds(2000)); }

  // Checks the session token, then hands the stream to a new connection or refuses it (ws_endpoint.cpp).
  template <class Next>
  void Start(Next stream, http::BeastRequest request, std::string remote);

  // Counts a connection (from its handshake to its end) of `address` and `user`; false, counting nothing, when
  // either is at its cap.
  bool Admit(const std::string& address, const std::string& user) {
    std::lock_guard lock(mutex);
    auto a = perAddress.find(address);
    auto u = perUser.find(user);
    if ((a != perAddress.end() && a->second >= options.MaxConnectionsPerAddress) ||
        (u != perUser.end() && u->second >= options.MaxConnectionsPerUser))
      return false;
    ++perAddress[address];
    ++perUser[user];
    return true;
  }
  void Release(const std::string& address, const std::string& user) {
    std::lock_guard lock(mutex);
    auto drop = [](auto& counts, const std::string& key) {
      auto it = counts.find(key);
      if (it != counts.end() && --it->second == 0) counts.erase(it);
    };
    drop(perAddress, address);
    drop(perUser, user);
  }

  bool Add(std::uint64_t id, const std::shared_ptr<ConnectionBase>& c) {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    live.emplace(id, c);
    return true;
  }
  void Remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    live.erase(id);
    if (live.empty()) allClosed.notify_all();
  }
  void CloseAll(std::chrono::milliseconds grace) {
    std::vector<std::shared_ptr<ConnectionBase>> open;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      for (auto& [id, weak] : live)
        if (auto c = weak.lock()) open.push_back(std::move(c));
    }
    for (auto& c : open) c->CloseNow(bws::close_code::going_away, "server stopping");
    open.clear();
    std::unique_lock lock(mutex);
    allClosed.wait_for(lock, grace, [&] { return live.empty(); });
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex);
    return live.size();
  }
  double Now() const { return options.Clock ? options.Clock->Now() : engine::Clock().Now(); }
  void CountQueue(std::size_t bytes) {
    std::uint64_t seen = queuedPeak.load();
    while (bytes > seen && !queuedPeak.compare_exchange_weak(seen, bytes)) {
    }
  }
  void CountFrame(bool dropped) {
    {
      std::lock_guard lock(mutex);
      ++framesRead;
      if (dropped) ++framesDropped;
    }
    framesChanged.notify_all();
  }

  WsOptions options;
  Authenticator authenticate;
  std::shared_ptr<Listener> listener;
  mutable std::mutex mutex;
  std::condition_variable allClosed;
  std::unordered_map<std::uint64_t, std::weak_ptr<ConnectionBase>> live;
  std::unordered_map<std::string, std::size_t> perAddress;  // connections by peer address
  std::unordered_map<std::string, std::size_t> perUser;     // connections by user id
  bool stopping = false;
  std::atomic<std::uint64_t> nextId{1};
  mutable std::condition_variable framesChanged;
  std::uint64_t framesRead = 0;
  std::uint64_t framesDropped = 0;
  std::atomic<std::uint64_t> statesReplaced{0};
  std::atomic<std::uint64_t> slowPeersCut{0};
  std::atomic<std::uint64_t> queuedPeak{0};
};

}  // namespace tarkamon::server::ws
