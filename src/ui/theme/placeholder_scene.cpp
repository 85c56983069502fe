#include "ui/theme/placeholder_scene.hpp"

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_factory.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::theme {

void BuildPlaceholderScene(engine::Scene&, std::string_view title, std::string_view note) {
  engine::Node* canvas = engine::ui::CreateCanvas("Canvas");
  MakeBackground(canvas);
  MakeCard(canvas, "Card", {0, 0}, {880, 420});
  MakeFittedLabel(canvas, "Title", title, TitleSize, {0, 80}, {800, 120}, Ink, engine::TextAnchor::MiddleCenter);
  MakeLabel(canvas, "Note", note, BodySize, {0, -60}, {800, 160}, InkMuted, engine::TextAnchor::MiddleCenter);
}

}  // namespace Tarkamon::theme
