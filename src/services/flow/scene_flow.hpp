// Which scene follows which. Every scene change of the game's own flow is decided here, so the whole graph can be
// read in one place (scene_change.hpp does the loading):
//
//   start of the run ─────────────► Loading
//   Loading, signed in, a match still running ─► Game
//   Loading, signed in ────────────► Menu
//   Loading, no player ────────────► Auth
//   Loading, tutorial not yet done ─► Tuturial  (instead of any of the three above)
//   Auth, code accepted / guest ───► Loading
//   Auth, code refused as unauthorised ─► Auth  (afresh)
//   Auth, new player before the tutorial ─► tut
//   Menu or settings, guest registers a number ─► Auth
//   Game ended, tutorial ended, connection lost ─► Loading
//   the start-up sequence failed and is tried again ─► Loading
#pragma once

#include <string>

namespace Tarkamon::flow {

// The scenes the start-up sequence may end in; the loading scene's settings.
struct StartupTargets {
  std::string mainMenu;
  std::string authScene;
  std::string gameScene;
};
StartupTargets DefaultStartupTargets();

// The stored tutorial flag "Tuturial" is non-zero once the tutorial has been completed.
bool TutorialCompleted();

// The end of the start-up sequence: with a player, the match when one is running, else the menu; without one,
// sign-in. Until the tutorial has been completed, the tutorial instead.
std::string AfterStartup(const StartupTargets& targets, bool hasUser, bool matchRunning);
// A named target of the start-up sequence (as after a refused session): the tutorial comes first there too.
std::string AfterStartup(std::string target);
// A phone sign-in of a known player, or a guest sign-in: the start-up sequence again, which fetches the data.
std::string AfterSignIn();
// A new player's sign-in: the start-up sequence once the tutorial is done, else the video walkthrough.
std::string AfterNewPlayerSignIn();
// The first scene of a run, and a fresh pass through the start-up sequence.
std::string Startup();
// A sign-in refused as unauthorised: the sign-in scene afresh.
std::string AfterRefusedSignIn();
// Where a finished match, a finished tutorial and a lost connection go.
std::string AfterMatch();
std::string AfterTutorial();
std::string AfterConnectionLost();
// A guest who chooses to register a phone number.
std::string ForGuestConversion();

}  // namespace Tarkamon::flow
