// A clean analytics world for one test: a virtual clock, an initialised primary service whose events land in a
// capture sink, the vocabulary's state cleared, and a signed-in player "me" (7 games) in a match on map_1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "protocol/wire/game_state.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/analytics/reconnection_analytics.hpp"
#include "services/analytics/resource_event.hpp"
#include "services/session/session.hpp"

namespace Tarkamon::testing_analytics {

class AnalyticsTest : public ::testing::Test {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    engine::SetClock(&clock);
    engine::Time::Reset();
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(capture);
    freshSession.emplace();
    state.MapID = "map_1";
    state.CurrentTurn = "me";
    auto& context = AnalyticsContext::Current();
    context.LocalUserId = [this] { return userId; };
    context.GameCount = [this] { return gameCount; };
    context.CurrentGameState = [this] { return hasState ? &state : nullptr; };
    capture->Clear();
  }

  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    freshSession.reset();
    engine::SetClock(nullptr);
  }

  std::vector<std::string> Names() const { return capture->DesignNames(); }
  std::vector<engine::analytics::Event> Events() const { return capture->Events(); }

  static Question MakeQuestion(std::string topic, int difficulty) {
    Question q;
    q.Topic = std::move(topic);
    q.DifficultyLevel = difficulty;
    return q;
  }

  engine::VirtualClock clock;
  std::shared_ptr<engine::analytics::CaptureSink> capture = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  std::string userId = "me";
  std::optional<int> gameCount = 7;
  bool hasState = true;
  GameState state;
};

}  // namespace Tarkamon::testing_analytics
