// The item description assets: one kind per item category, each loaded from a ".asset" descriptor whose "kind" is
// the class name ("FlagSO", ...) and whose fields carry the names below (pictures as keys of ".svg" files, templates
// as node trees, see engine/content/template.hpp). Every kind but BackgroundSO is a reward item: reward screens show
// any of them through RewardIcon().
#pragma once

#include <memory>

#include "engine/content/asset.hpp"
#include "engine/content/template.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon {

using TemplatePtr = std::shared_ptr<const engine::content::Template>;

class IRewardItem {
 public:
  virtual ~IRewardItem() = default;
  virtual engine::SpritePtr RewardIcon() const = 0;
};

// Authoring: "Tarkamon/New Flag", files "flag_".
class FlagSO final : public engine::content::Asset, public IRewardItem {
 public:
  engine::SpritePtr Icon;
  TemplatePtr Template;
  TemplatePtr ShopTemplate;
  engine::SpritePtr RewardIcon() const override { return Icon; }
};

// Authoring: "Tarkamon/New FlagBase", files "flagbase_".
class FlagBaseSO final : public engine::content::Asset, public IRewardItem {
 public:
  engine::SpritePtr Icon;
  TemplatePtr Template;
  TemplatePtr ShopTemplate;
  engine::SpritePtr RewardIcon() const override { return Icon; }
};

// Authoring: "Tarkamon/New Castle", files "castle_".
class CastleSO final : public engine::content::Asset, public IRewardItem {
 public:
  engine::SpritePtr Icon;
  TemplatePtr Template;
  TemplatePtr ShopTemplate;
  engine::SpritePtr RewardIcon() const override { return Icon; }
};

// Authoring: "Tarkamon/New Sticker", files "sticker_". StickerTemplate is the floating sticker shown in a match.
class StickerSO final : public engine::content::Asset, public IRewardItem {
 public:
  engine::SpritePtr Icon;
  TemplatePtr StickerTemplate;
  TemplatePtr ShopTemplate;
  engine::SpritePtr RewardIcon() const override { return Icon; }
};

// Authoring: "Tarkamon/New Gold", files "gold_".
class GoldSO final : public engine::content::Asset, public IRewardItem {
 public:
  engine::SpritePtr Icon;
  TemplatePtr GoldTemplate;
  TemplatePtr ShopTemplate;
  engine::SpritePtr RewardIcon() const override { return Icon; }
};

// Authoring: "Tarkamon/New Ruby", files "ruby_".
class RubySO final : public engine::content::Asset, public IRewardItem {
 public:
  engine::SpritePtr Icon;
  TemplatePtr RubyTemplate;
  TemplatePtr ShopTemplate;
  engine::SpritePtr RewardIcon() const override { return Icon; }
};

// Authoring: "Tarkamon/New Background", files "background_".
class BackgroundSO final : public engine::content::Asset {
 public:
  engine::SpritePtr Bg;
};

// Registers the seven kinds with the content loader (idempotent; GameData does it before its first load).
void RegisterItemAssetKinds();

}  // namespace Tarkamon
