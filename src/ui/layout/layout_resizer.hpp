// A self-sizing box (a layout controller): in the horizontal pass its width becomes max(its preferred width,
// minWidth) when resizeHorizontal; in the vertical pass its height becomes max(preferred height, minHeight) when
// resizeVertical. It asks for a rebuild when enabled and whenever its content changes.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/ui/layout_element.hpp"

namespace Tarkamon {

class LayoutResizer : public engine::Component, public engine::ILayoutController {
 public:
  bool resizeHorizontal = false;
  float minWidth = 0;
  bool resizeVertical = false;
  float minHeight = 0;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  bool SelfController() const override { return true; }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::uint64_t signature = 0;
};

}  // namespace Tarkamon
