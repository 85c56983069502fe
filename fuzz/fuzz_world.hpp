// What every fuzz program sets up once: a virtual clock, an engine, a signed-in local player, an initialised
// analytics service without sinks, and a console that stays quiet (the handlers log every rejected input, and
// writing each line would slow the run a hundredfold; libFuzzer's own reports still reach stderr).
#pragma once

#include <memory>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "net/rest/api/session_analytics_hooks.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/records/player_records.hpp"

namespace fuzzing {

struct World {
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> engine;

  World() {
    // No level is above Error: one past it keeps even errors off the console.
    engine::log::SetConsoleLevel(static_cast<engine::log::Level>(static_cast<int>(engine::log::Level::Error) + 1));
    engine::SetClock(&clock);
    engine = std::make_unique<engine::Engine>();
    engine::Time::Reset();
    auto user = std::make_shared<Tarkamon::User>();
    user->Account.UserId = "me";
    Tarkamon::TarkamonClient::SetUser(user);
    Tarkamon::SessionAnalyticsHooks::Install();
    engine::analytics::PrimaryService::Instance().Initialize();
  }

  void Step(double dt) {
    clock.Advance(dt);
    engine->Step();
  }
};

}  // namespace fuzzing
