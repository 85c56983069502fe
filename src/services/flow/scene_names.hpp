// The names of the game's scenes, in one place: every module that loads a scene or builds one uses these.
// Which scene follows which is in flow/scene_flow.hpp.
#pragma once

namespace Tarkamon::flow {

inline constexpr const char* kLoadingScene = "Loading";    // start-up sequence, the first scene
inline constexpr const char* kAuthScene = "Auth";          // phone or guest sign-in
inline constexpr const char* kMenuScene = "Menu";          // the main menu between matches
inline constexpr const char* kGameScene = "Game";          // the match
inline constexpr const char* kTutorialScene = "Tuturial";  // the scripted first-run walkthrough (name as stored)
inline constexpr const char* kVideoTutorialScene = "tut";  // the video walkthrough

}  // namespace Tarkamon::flow
