// Keeps a one-line label inside its box: the text is shrunk step by step down to a minimum size, then cut with an
// ellipsis. It never overflows or overlaps a neighbour (long display names are the usual case). Refits only when
// the text or the box width changed.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.hpp"

namespace engine {
class Text;
}

namespace Tarkamon::theme {

class FitText : public engine::Component {
 public:
  int maximumSize = 42;
  int minimumSize = 28;

  void SetText(std::string_view full);
  const std::string& FullText() const { return full; }
  // Fits now (a screen that reads the label right after setting it sees the final look).
  void Fit();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void FitLabel();
  engine::Text* label = nullptr;
  std::string full;
  std::string written;  // what the last fit left in the label: anything else was written straight to it
  float fittedWidth = -1;
};

}  // namespace Tarkamon::theme
