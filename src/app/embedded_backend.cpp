#include "app/embedded_backend.hpp"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "server/app/server.hpp"

namespace Tarkamon::app {

struct EmbeddedBackend::Impl {
  tarkamon::server::EmbeddedServer server;
};

EmbeddedBackend::EmbeddedBackend(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

EmbeddedBackend::~EmbeddedBackend() {
  impl->server.Stop();
  engine::log::Info("Embedded backend stopped");
}

std::string EmbeddedBackend::CodeFile() const { return impl->server.Service().CodeFile().string(); }

namespace {

// A positive number from the configuration, or nothing (unset, not a number, out of range: logged).
std::optional<double> Seconds(const char* key, double most) {
  auto text = engine::config::Get(key);
  if (!text) return std::nullopt;
  try {
    size_t used = 0;
    const double value = std::stod(*text, &used);
    if (used == text->size() && value >= 0 && value <= most) return value;
  } catch (const std::exception&) {
  }
  engine::log::Warning("The setting '{}' must be a number of seconds from 0 to {}; ignored", key, most);
  return std::nullopt;
}

// The embedded backend's match rules can be shortened (demos, end-to-end tests): "embedded_match_seconds",
// "embedded_turn_seconds", "embedded_bot_wait_seconds", "embedded_ready_timeout_seconds".
tarkamon::server::ServerOptions OptionsFromConfiguration() {
  tarkamon::server::ServerOptions options;
  auto& match = options.Live.Match;
  if (auto v = Seconds("embedded_match_seconds", 3600); v && *v >= 1) match.MatchSeconds = static_cast<int>(*v);
  if (auto v = Seconds("embedded_turn_seconds", 600); v && *v >= 1) match.TurnSeconds = static_cast<int>(*v);
  if (auto v = Seconds("embedded_bot_wait_seconds", 600)) match.BotWaitSeconds = *v;
  if (auto v = Seconds("embedded_ready_timeout_seconds", 600)) match.ReadyTimeoutSeconds = *v;
  return options;
}

// The backend's other addresses that are not configured follow from its REST base: the socket at "/ws"
// (http → ws, https → wss), the ping at "/ping", the FAQ at "/faq". Left unset, the ping fails every second and the
// client soon counts itself offline.
void PointUnsetAddressesAt(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  const auto scheme = base.find("://");
  const std::string socket = scheme == std::string::npos
                                 ? std::string()
                                 : (base.compare(0, scheme, "https") == 0 ? "wss" : "ws") + base.substr(scheme) + "/ws";
  auto setUnlessConfigured = [](const char* key, const std::string& value) {
    if (!engine::config::Get(key) && !value.empty()) engine::config::Set(key, value);
  };
  setUnlessConfigured("socket_url", socket);
  setUnlessConfigured("ping_url", base + "/ping");
  setUnlessConfigured("faq_url", base + "/faq");
}

}  // namespace

std::unique_ptr<EmbeddedBackend> EmbeddedBackend::StartIfUnconfigured() {
  if (auto configured = engine::config::Get("rest_base_url")) {
    PointUnsetAddressesAt(*configured);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(Impl{tarkamon::server::StartEmbedded(OptionsFromConfiguration())});
  const std::string base = impl->server.BaseUrl();
  engine::config::Set("rest_base_url", base);
  PointUnsetAddressesAt(base);
  engine::log::Info("No backend address configured; embedded backend at {}", base);
  return std::unique_ptr<EmbeddedBackend>(new EmbeddedBackend(std::move(impl)));
}

}  // namespace Tarkamon::app
