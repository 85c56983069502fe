#include "app/embedded_backend.hpp"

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

std::unique_ptr<EmbeddedBackend> EmbeddedBackend::StartIfUnconfigured() {
  if (engine::config::Get("rest_base_url")) return nullptr;
  auto impl = std::make_unique<Impl>(Impl{tarkamon::server::StartEmbedded()});
  const std::string base = impl->server.BaseUrl();
  const std::string socket = "ws" + base.substr(base.find(':')) + "/ws";  // http://host:port → ws://host:port/ws
  auto setUnlessConfigured = [](const char* key, const std::string& value) {
    if (!engine::config::Get(key)) engine::config::Set(key, value);
  };
  engine::config::Set("rest_base_url", base);
  setUnlessConfigured("socket_url", socket);
  setUnlessConfigured("ping_url", base + "/ping");
  setUnlessConfigured("faq_url", base + "/faq");
  engine::log::Info("No backend address configured; embedded backend at {}", base);
  return std::unique_ptr<EmbeddedBackend>(new EmbeddedBackend(std::move(impl)));
}

}  // namespace Tarkamon::app
