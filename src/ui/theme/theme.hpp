// The game's look in one place: colours, type sizes, spacing, radii and motion durations, named by role. Screens
// say "a primary button" or theme::PlayerSide, never a literal colour or size. Values are at the 1080 × 1920
// reference resolution.
#pragma once

#include "engine/core/math.hpp"

namespace Tarkamon::theme {

// --- Palette
inline constexpr engine::Color Background{0.067f, 0.192f, 0.247f, 1};     // deep teal-navy
inline constexpr engine::Color BackgroundDeep{0.039f, 0.125f, 0.165f, 1};  // pattern lines, tracks
inline constexpr engine::Color Surface{0.980f, 0.961f, 0.922f, 1};         // warm paper, #FAF5EB
inline constexpr engine::Color SurfaceSunken{0.925f, 0.898f, 0.847f, 1};   // fields and rows on a card
inline constexpr engine::Color Ink{0.161f, 0.141f, 0.122f, 1};             // #29241F
inline constexpr engine::Color InkMuted{0.42f, 0.39f, 0.35f, 1};
inline constexpr engine::Color OnDark{0.97f, 0.96f, 0.93f, 1};             // text over the background
inline constexpr engine::Color OnAction{1, 1, 1, 1};                       // text over coloured buttons
inline constexpr engine::Color Primary{0.851f, 0.349f, 0.251f, 1};         // coral, #D95940
inline constexpr engine::Color Secondary{0.129f, 0.549f, 0.549f, 1};       // teal, #218C8C
inline constexpr engine::Color Disabled{0.62f, 0.60f, 0.57f, 1};
inline constexpr engine::Color Gold{0.949f, 0.710f, 0.200f, 1};            // amber, #F2B533
inline constexpr engine::Color Ruby{0.169f, 0.710f, 0.682f, 1};            // turquoise: "فیروزه"
inline constexpr engine::Color PlayerSide{0.239f, 0.545f, 0.992f, 1};      // #3D8BFD
inline constexpr engine::Color OpponentSide{0.898f, 0.282f, 0.302f, 1};    // #E5484D
inline constexpr engine::Color NeutralTile{0.851f, 0.827f, 0.780f, 1};     // light sand-grey
inline constexpr engine::Color Right{0.180f, 0.627f, 0.345f, 1};
inline constexpr engine::Color Wrong{0.800f, 0.196f, 0.196f, 1};
inline constexpr engine::Color Shadow{0, 0, 0, 0.28f};
inline constexpr engine::Color Scrim{0.02f, 0.06f, 0.08f, 0.62f};          // behind pop-ups

// --- Type (sizes at the reference resolution)
inline constexpr int TitleSize = 64;
inline constexpr int HeadingSize = 52;
inline constexpr int BodySize = 42;
inline constexpr int ButtonSize = 44;
inline constexpr int CaptionSize = 32;
inline constexpr int MinimumTextSize = 28;
// A number standing alone (a score, a count, a quantity in a corner): Persian digits are short for their size and
// the zero is a dot, so a number a player reads is never set smaller than this.
inline constexpr int NumberSize = 40;
// A player's score (the profile strip, a leaderboard row, the players bar), set in the bold face: a score is often
// 0, and the Persian zero, a small dot at NumberSize, reads as a clear mark only this large and bold.
inline constexpr int ScoreSize = 64;
inline constexpr const char* PersianFont = "Noto Sans Arabic";
inline constexpr const char* LatinFont = "Noto Sans";

// --- Layout
inline constexpr float ReferenceWidth = 1080;
inline constexpr float ReferenceHeight = 1920;
inline constexpr float SafeMargin = 48;
inline constexpr float MinimumTouch = 120;
inline constexpr float Grid = 8;
inline constexpr int CardRadius = 32;
inline constexpr int ButtonRadius = 28;
inline constexpr engine::Vec2 ButtonSizeDefault{480, 136};
inline constexpr engine::Vec2 IconButtonSizeDefault{120, 120};

// --- Motion (seconds)
inline constexpr float PopupOpen = 0.25f;
inline constexpr float PopupClose = 0.15f;
inline constexpr float PageSlide = 0.3f;
inline constexpr float CounterRoll = 0.6f;
inline constexpr float FeedbackLimit = 0.1f;  // the result of a tap is visible within this

}  // namespace Tarkamon::theme
