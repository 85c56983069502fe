#include "ui/templates/template_components.hpp"

#include "engine/content/template.hpp"
#include "engine/core/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "ui/motion/sprite_sheet_player.hpp"

namespace Tarkamon::templates {
namespace {

void Build(engine::Node& node, const engine::content::TemplateNode& data) {
  const bool interface = node.Parent() && node.Parent()->GetComponent<engine::RectTransform>();
  engine::SpritePtr first = data.sprite ? data.sprite : (data.frames.empty() ? nullptr : data.frames.front());
  if (interface) {
    auto* rt = node.AddComponent<engine::RectTransform>();
    engine::Vec2 size = data.size;
    if ((size.x <= 0 || size.y <= 0) && first && !first->Missing()) size = first->PixelSize();
    const engine::Vec3 at = node.transform.localPosition;
    rt->Place({0.5f, 0.5f}, {0.5f, 0.5f}, at.xy(), size);
    node.transform.localPosition.z = at.z;
    if (first) {
      auto* image = node.AddComponent<engine::Image>();
      image->sprite = first;
      image->color = data.color;
    }
    if (!data.text.empty()) {
      auto* text = node.AddComponent<engine::Text>();
      text->SetText(data.text);
      text->color = data.color;
      text->alignment = engine::TextAnchor::MiddleCenter;
    }
  } else if (first) {
    auto* sprite = node.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = first;
    sprite->color = data.color;
    sprite->sortingOrder = data.sortingOrder;
  }
  if (!data.frames.empty()) {
    auto* sheet = node.AddComponent<SpriteSheetPlayer>();
    sheet->frames = data.frames;
    sheet->frameRate = data.frameRate;
    sheet->loop = data.loop;
    sheet->playOnAwake = true;
  }
}

}  // namespace

void InstallTemplateComponents() { engine::content::SetTemplateComponentBuilder(Build); }

engine::NodeTemplate FromContent(std::shared_ptr<const engine::content::Template> content) {
  if (!content) return {};
  return engine::NodeTemplate([content](engine::Node* parent) { return content->Instantiate(parent); });
}

}  // namespace Tarkamon::templates
