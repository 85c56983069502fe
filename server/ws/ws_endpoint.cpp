// The endpoint: the handshake's session check, refusals, and the Endpoint's own calls. The connections themselves
// are in connection.cpp.
#include "server/ws/ws_endpoint.hpp"

#include <boost/beast/http.hpp>

#include "engine/log/log.hpp"
#include "server/ws/connection.hpp"
#include "server/ws/endpoint_core.hpp"

namespace tarkamon::server::ws {
namespace {

// --- A refused handshake -------------------------------------------------------------------------------------

template <class Next>
class Refusal : public std::enable_shared_from_this<Refusal<Next>> {
 public:
  // 401: no live session; 429: too many connections.
  Refusal(Next s, unsigned version, bhttp::status status) : stream(std::move(s)) {
    response.version(version);
    response.result(status);
    response.set(bhttp::field::content_type, "application/json; charset=utf-8");
    response.keep_alive(false);
    response.body() = status == bhttp::status::too_many_requests
                          ? R"({"error":{"code":429,"message":"too many connections"}})"
                          : R"({"error":{"code":401,"message":"a valid session token is needed"}})";
    response.prepare_payload();
  }
  void Run() {
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
    bhttp::async_write(stream, response, [self = this->shared_from_this()](beast::error_code, std::size_t) {
      ShutdownSend(self->stream);
    });
  }

 private:
  Next stream;
  bhttp::response<bhttp::string_body> response;
};

}  // namespace

template <class Next>
void Endpoint::Core::Start(Next stream, http::BeastRequest request, std::string remote) {
  auto header = request.find("Token");
  std::string_view token = header == request.end() ? std::string_view() : std::string_view(header->value());
  std::optional<std::string> user;
  bool closed;
  {
    std::lock_guard lock(mutex);
    closed = stopping;
  }
  if (!token.empty() && !closed) {
    try {
      user = authenticate(token);
    } catch (const std::exception& e) {
      engine::log::Error("[ws] the session check failed: {}", e.what());
    }
  }
  if (!user) {
    engine::log::Info("[ws] upgrade refused: {} (peer {})", token.empty() ? "no token" : "not a live session", remote);
    std::make_shared<Refusal<Next>>(std::move(stream), request.version(), bhttp::status::unauthorized)->Run();
    return;
  }
  // Counted from here until the connection object ends (a replaced connection ends at once, see CloseAtOnce).
  if (!Admit(remote, *user)) {
    engine::log::Warning("[ws] upgrade of user {} refused: too many connections (peer {})", *user, remote);
    std::make_shared<Refusal<Next>>(std::move(stream), request.version(), bhttp::status::too_many_requests)->Run();
    return;
  }
  auto connection =
      std::make_shared<Connection<Next>>(shared_from_this(), std::move(stream), std::move(*user), nextId++, remote);
  connection->Accept(std::move(request));
}

void Endpoint::Core::Upgrade(beast::tcp_stream stream, http::BeastRequest request, std::string remote) {
  Start(std::move(stream), std::move(request), std::move(remote));
}

void Endpoint::Core::Upgrade(http::TlsStream stream, http::BeastRequest request, std::string remote) {
  Start(std::move(stream), std::move(request), std::move(remote));
}

// --- Endpoint ------------------------------------------------------------------------------------------------

Endpoint::Endpoint(WsOptions options, Authenticator authenticate, std::shared_ptr<Listener> listener)
    : core(std::make_shared<Core>(std::move(options), std::move(authenticate), std::move(listener))) {}

Endpoint::~Endpoint() = default;

std::shared_ptr<http::UpgradeHandler> Endpoint::Handler() const { return core; }

void Endpoint::CloseAll(std::chrono::milliseconds grace) { core->CloseAll(grace); }

std::size_t Endpoint::Connections() const { return core->Count(); }

Endpoint::Counters Endpoint::Totals() const {
  std::lock_guard lock(core->mutex);
  return Counters{core->framesRead, core->framesDropped, core->statesReplaced.load(), core->slowPeersCut.load(),
                  core->queuedPeak.load()};
}

bool Endpoint::WaitForFrames(std::uint64_t frames, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(core->mutex);
  return core->framesChanged.wait_for(lock, timeout, [&] { return core->framesRead >= frames; });
}

}  // namespace tarkamon::server::ws
