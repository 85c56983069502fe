// The sound groups whose volume is set apart: the mixer parameters "Master", "Music" and "SFX".
#pragma once

namespace Tarkamon {

enum class SoundType { Master = 0, Music = 1, SFX = 2 };

}  // namespace Tarkamon
