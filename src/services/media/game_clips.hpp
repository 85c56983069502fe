// The clip names the game plays through SoundManager.PlayEffect, and its music tracks. Each is a file
// "Assets/Sounds/<name>.mp3" made by tools/gen/gen_sounds.sh.
#pragma once

#include <array>
#include <string_view>

namespace Tarkamon::GameClips {

inline constexpr std::array<std::string_view, 22> Effects{
    "SFX_Button",       "SFX_UIopen",     "SFX_CorrectAnswer", "SFX_error",    "SFX_middle_time", "SFX_clocktick",
    "SFX_Nexturn",      "SFX_StartWar_2", "SFX_Cloud",         "SFX_war",      "SFX_Victory_2",   "SFX_Lose",
    "SFX_FoundMatch_4", "SFX_battle",     "SFX_OpenRewaed",    "SFX_GoReward", "SFX_Gold_4",      "SFX_Ruby",
    "SFX_RubberBand",   "SFX_Click_1",    "SFX_Click_2",       "SFX_ball"};

inline constexpr std::string_view MenuMusic = "Music_Menu";
inline constexpr std::string_view MatchMusic = "Music_Match";

}  // namespace Tarkamon::GameClips
