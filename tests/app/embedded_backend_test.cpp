// A client pointed at a backend by its REST base alone finds that backend's other addresses; what is configured
// stays as it is.
#include "app/embedded_backend.hpp"

#include <gtest/gtest.h>

#include "engine/store/config.hpp"

namespace {

struct Case {
  const char* base;
  const char* presetSocket;  // nullptr: not configured
  const char* presetPing;
  const char* socket;
  const char* ping;
  const char* faq;
};

TEST(EmbeddedBackendTest, AConfiguredRestBaseFillsInOnlyTheAddressesNotConfigured) {
  const Case cases[] = {
      {"http://127.0.0.1:8080", nullptr, nullptr, "ws://127.0.0.1:8080/ws", "http://127.0.0.1:8080/ping",
       "http://127.0.0.1:8080/faq"},
      {"https://play.example.ir/api/", nullptr, nullptr, "wss://play.example.ir/api/ws",
       "https://play.example.ir/api/ping", "https://play.example.ir/api/faq"},
      {"http://10.0.0.2:9000", "ws://10.0.0.2:9001/live", "https://ping.example/check", "ws://10.0.0.2:9001/live",
       "https://ping.example/check", "http://10.0.0.2:9000/faq"},
  };
  for (const Case& c : cases) {
    engine::config::Reset();
    engine::config::Set("rest_base_url", c.base);
    if (c.presetSocket) engine::config::Set("socket_url", c.presetSocket);
    if (c.presetPing) engine::config::Set("ping_url", c.presetPing);
    EXPECT_EQ(Tarkamon::app::EmbeddedBackend::StartIfUnconfigured(), nullptr) << "no backend is started for " << c.base;
    EXPECT_EQ(engine::config::GetOr("rest_base_url", ""), c.base) << "the configured base is kept";
    EXPECT_EQ(engine::config::GetOr("socket_url", ""), c.socket) << c.base;
    EXPECT_EQ(engine::config::GetOr("ping_url", ""), c.ping) << c.base;
    EXPECT_EQ(engine::config::GetOr("faq_url", ""), c.faq) << c.base;
  }
  engine::config::Reset();
}

}  // namespace
