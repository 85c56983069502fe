// Desktop keys of the match, pressing the same buttons a tap would (so every rule of the buttons applies):
// 1–4 (Latin or Persian digits) choose an option of the open question, H asks for the hint, R removes options,
// Escape closes the top pop-up (the hint, the sticker panel) or, with the question open, retreats — or closes the
// question once it is settled.
#pragma once

#include <string_view>

#include "engine/core/component.hpp"

namespace Tarkamon::scene {

class MatchKeys : public engine::Component {
 public:
  // What one typed character does; true when it pressed something.
  bool HandleCharacter(std::string_view utf8Character);
  bool HandleEscape();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Tarkamon::scene
