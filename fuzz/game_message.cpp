// Feeds arbitrary text to the match dispatcher, Game::OnSocketMessage, as the socket would deliver it, with the
// frame clock advancing now and then so the countdown runs on whatever state got in. Each text is also read by the
// fast state reader and the ordinary way side by side: whatever the fast reader takes must read the same.
//
// An input whose first byte is below 0x10 is wrapped as {"type": <a known type>, "data": <the rest>}, so the
// fuzzer reaches every handler's reading of its data without first having to discover each type's name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "fuzz_world.hpp"
#include "game/dispatch/game.hpp"
#include "game/dispatch/state_reader.hpp"
#include "game/session/game_session.hpp"
#include "protocol/wire/json_deserializer.hpp"
#include "services/feedback/feedback.hpp"

namespace {

const char* const kTypes[] = {"game_state",      "game_started",           "turn_changed", "opened_tile",
                              "answer_result",   "removed_options_result", "hint",         "earn_gold",
                              "winner_reward",   "loser_reward",           "game_ended",   "sticker_sent",
                              "not_enough_coin", "invalid_option_remove"};

fuzzing::World* world = nullptr;
Tarkamon::Game* game = nullptr;
unsigned long inputs = 0;
unsigned long sideEffects = 0;

std::optional<std::string> OrdinaryRead(const std::string& text) {
  try {
    auto state =
        Tarkamon::JsonDeserializer::DeserializeData<std::optional<Tarkamon::GameState>>(engine::json::ParseJson(text));
    if (!state) return std::nullopt;
    return engine::json::Dump(*state);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void CheckFastReader(const std::string& text) {
  auto fast = Tarkamon::ReadStateMessage(text);
  if (!fast) return;
  auto ordinary = OrdinaryRead(text);
  if (!ordinary || *ordinary != engine::json::Dump(fast->State)) {
    std::fprintf(stderr, "the fast state reader and the ordinary way disagree\n");
    __builtin_trap();
  }
}

// The sounds and floating texts the messages ask for count among their side effects.
class CountingFeedback final : public Tarkamon::feedback::Feedback {
 public:
  void PlayEffect(const std::string&, bool, float, bool, float, float) override { ++sideEffects; }
  void StopEffect(const std::string&) override { ++sideEffects; }
  void ChangeVolume(Tarkamon::SoundType, float) override { ++sideEffects; }
  void Vibrate(int) override { ++sideEffects; }
  void CancelVibration() override { ++sideEffects; }
  void SendHoverText(const std::string&) override { ++sideEffects; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new fuzzing::World();
  static CountingFeedback feedback;
  Tarkamon::feedback::Install(&feedback);
  engine::CreateNode("Session")->AddComponent<Tarkamon::GameSession>();
  game = engine::CreateNode("Game")->AddComponent<Tarkamon::Game>();
  game->OnGameStateUpdated.Add([](const Tarkamon::GameState& s) { sideEffects += s.Tiles.size(); });
  game->OnTimerTick.Add([](float a, float b) { sideEffects += a > b ? 1 : 0; });
  world->Step(0.02);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] < 0x10) {
    const char* type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    text = std::string("{\"type\":\"") + type + "\",\"data\":" + text.substr(1) + "}";
  }
  CheckFastReader(text);
  game->OnSocketMessage(text);
  if (++inputs % 64 == 0) world->Step(0.25);
  return 0;
}
