#include "game/session/match_hooks.hpp"

#include "engine/core/session_parts.hpp"

namespace Tarkamon {

MatchHooks& MatchHooks::Current() { return engine::SessionParts::Current().Get<MatchHooks>(); }

void MatchHooks::Reset() { Current() = MatchHooks{}; }

void MatchHooks::PlaySound(const std::string& id, float volume) {
  // The game's fixed pitch range for effects; never looped.
  if (auto& f = Current().PlayEffect) f(id, false, volume, false, 0.95f, 1.05f);
}

void MatchHooks::StopSound(const std::string& id) {
  if (auto& f = Current().StopEffect) f(id);
}

void MatchHooks::SetVolume(const std::string& soundType, float value) {
  if (auto& f = Current().ChangeVolume) f(soundType, value);
}

void MatchHooks::ShowHoverText(const std::string& id) {
  if (auto& f = Current().SendHoverText) f(id);
}

}  // namespace Tarkamon
