/*
 * These functions only return the name of the next scene; loading it is left to the caller. The
 * one piece of stored state they consult is the tutorial flag, read from the settings at each
 * check, with a missing flag counting as not completed.
 */
#include "services/flow/scene_flow.hpp"

#include "engine/store/settings.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon::flow {

namespace {
// The spelling is part of the stored data: under another key, existing flags would read as 0.
constexpr const char* kTutorialFlagKey = "Tuturial";
}

StartupTargets DefaultStartupTargets() { return {kMenuScene, kAuthScene, kGameScene}; }

bool TutorialCompleted() { return engine::settings::Current().GetInt(kTutorialFlagKey, 0) != 0; }

std::string AfterStartup(const StartupTargets& targets, bool hasUser, bool matchRunning) {
  // matchRunning counts only with a user; the other overload then applies the tutorial check.
  return AfterStartup(hasUser ? (matchRunning ? targets.gameScene : targets.mainMenu) : targets.authScene);
}

std::string AfterStartup(std::string target) { return TutorialCompleted() ? target : std::string(kTutorialScene); }

std::string AfterSignIn() { return kLoadingScene; }

std::string AfterNewPlayerSignIn() { return TutorialCompleted() ? kLoadingScene : kVideoTutorialScene; }

std::string Startup() { return kLoadingScene; }
std::string AfterRefusedSignIn() { return kAuthScene; }
std::string AfterMatch() { return kLoadingScene; }
std::string AfterTutorial() { return kLoadingScene; }
std::string AfterConnectionLost() { return kLoadingScene; }
std::string ForGuestConversion() { return kAuthScene; }

}  // namespace Tarkamon::flow
