/*
 * Turns map files into trees of nodes with sprites, colliders and Tile components, and keeps the
 * pictures they share. A template parses its file when it is called, takes the picture set for
 * that file's tile width from LoadMapArt and passes both to BuildMapObject. The sets sit in a
 * cache keyed by width, which the fight marker and the backdrop draw on too, until a releaser
 * finds that nothing else holds their sprites. Depth comes from sorting orders alone: fixed ones
 * for backdrop and marker, a band per row for the tiles.
 */
#include "screens/match/map/map_builder.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/unused_releasers.hpp"
#include "engine/input/collider_2d.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/store/paths.hpp"
#include "screens/match/map/tile.hpp"

namespace Tarkamon::scene {
namespace {

// The tile pictures' drawing size in pixels (see tools/gen/gen_map_art.py): a top face 208 × 155 over a 24 px bevel.
constexpr int kTileW = 208, kTileFace = 155, kTileBevel = 24;
// 179 px in all, which puts the pivot below at (24 + 77.5) / 179 ≈ 0.567 of the height: a tile's
// position is then the centre of its face, with the bevel hanging under it.
constexpr int kTileH = kTileFace + kTileBevel;
// The face's centre, from the bottom of the picture.
constexpr float kTilePivotY = (kTileBevel + kTileFace * 0.5f) / kTileH;

// Layers inside one tile, above its own ground picture.
enum Layer { kState = 1, kChest = 2, kCastle = 3, kIcon = 5, kSelect = 6 };
// Must stay larger than the highest Layer value, or the bands of two rows would mix: a row at 10
// reaches 16 and the next one starts at 20.
constexpr int kRowStep = 10;

// The pixels per unit follow from the wanted world width: 208 px over a width of 1 gives 208, so
// the 179 px tile picture stands about 0.86 units high. worldWidth must not be zero.
engine::SpritePtr Load(const char* file, int width, int height, float worldWidth, engine::Vec2 pivot = {0.5f, 0.5f}) {
  engine::ImageLoadOptions options;
  options.svgWidth = width;
  options.svgHeight = height;
  return engine::TextureCache::Shared().LoadSprite(std::string("Assets/Art/Map/") + file, options, pivot,
                                                   static_cast<float>(width) / worldWidth);
}

// The order is absolute, not relative to the parent, so callers add the row's base themselves. A
// null sprite is accepted and leaves a renderer to be filled later.
engine::SpriteRenderer* AddPicture(engine::Node* parent, const char* name, engine::SpritePtr sprite, int order,
                                   engine::Vec3 at = {}) {
  engine::Node* node = parent->AddChild(name);
  node->transform.localPosition = at;
  auto* renderer = node->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = std::move(sprite);
  renderer->sortingOrder = order;
  return renderer;
}

}  // namespace

std::filesystem::path MapsDirectory() { return engine::paths::AssetsDirectory() / "maps"; }

namespace {

// Whether no map built from this art is left (only the cache holds its pictures).
bool Unused(const MapArt& art) {
  // One reference is the set's own, so a higher count means a renderer or Tile still holds the
  // picture, and a single one keeps the whole set. A picture added to MapArt has to be listed here
  // as well, or its use will not count.
  for (const engine::SpritePtr* sprite : {&art.neutral, &art.fogged, &art.player, &art.opponent, &art.attackable,
                                          &art.fog, &art.chest, &art.castlePoint, &art.fight, &art.backdrop})
    if (sprite->use_count() > 1) return false;
  return true;
}

// The tile pictures share one size and pivot, so exchanging one for another on a tile does not
// shift it. Chest, castle point and fight picture are sized as fractions of the tile width w.
MapArt MakeMapArt(float w) {
  const engine::Vec2 tilePivot{0.5f, kTilePivotY};
  MapArt art;
  art.neutral = Load("tile_neutral.svg", kTileW, kTileH, w, tilePivot);
  art.player = Load("tile_player.svg", kTileW, kTileH, w, tilePivot);
  art.opponent = Load("tile_opponent.svg", kTileW, kTileH, w, tilePivot);
  art.attackable = Load("tile_attackable.svg", kTileW, kTileH, w, tilePivot);
  art.fog = Load("tile_fog.svg", kTileW, kTileH, w, tilePivot);
  art.fogged = Load("tile_fogged.svg", kTileW, kTileH, w, tilePivot);
  art.chest = Load("chest.svg", 96, 96, w * 0.36f);
  art.castlePoint = Load("castle_point.svg", 120, 90, w * 0.6f);
  art.fight = Load("fight.svg", 128, 128, w * 0.9f);
  // One unit wide whatever w is, as BackdropFollow scales it to the view.
  art.backdrop = Load("backdrop.svg", 576, 1024, 1);
  return art;
}

}  // namespace

// The reference holds until the releaser erases its entry; adding other widths does not move it.
// Copy the sprites that are needed rather than keeping the reference.
const MapArt& LoadMapArt(double tileWidth) {
  static std::map<double, MapArt> cache;
  // After the match the map's pictures go (the texture cache then keeps or drops the files' rasters).
  static const bool registered = (engine::AddUnusedReleaser([] {
                                    // Registered once, on the first call; the result is the number
                                    // of sets dropped.
                                    return std::erase_if(cache, [](const auto& entry) { return Unused(entry.second); });
                                  }),
                                  true);
  (void)registered;
  // Widths are compared exactly, so two that differ in the last digit get a set each.
  auto it = cache.find(tileWidth);
  if (it != cache.end()) return it->second;
  return cache.emplace(tileWidth, MakeMapArt(static_cast<float>(tileWidth))).first->second;
}

// Goes round LoadMapArt's cache, so no set for width 1 stays behind; the pixel sizes requested are
// the same for any width.
void RequestMapArtAhead() { (void)MakeMapArt(1); }

// The map must have at least one tile, since front() is read unchecked. Sprites are copied out of
// the art, so the tree does not depend on the set staying cached.
engine::Node* BuildMapObject(engine::Node* parent, const maps::GameMap& map, const MapArt& art) {
  engine::Node* root = parent ? parent->AddChild(map.Id()) : engine::CreateNode(map.Id());
  engine::Node* container = root->AddChild("Tiles");
  const float tileWidth = static_cast<float>(map.TileWidth());
  // The face of a tile, as it closes up with the rows above and below.
  const float halfW = tileWidth * 0.5f;
  // Rows of pointed hexagons lie three quarters of a tile height apart, so half the height is two
  // thirds of the spacing: 0.75 gives 0.5.
  const float halfH = static_cast<float>(map.Grid().SpacingY) * 2.0f / 3.0f;
  // Counting down from the highest row keeps each base at 10 or more, even for negative R. With a
  // top row of 4, row 4 gets 10 and row 0 gets 50.
  std::int32_t topRow = map.Tiles().front().R;
  for (const auto& t : map.Tiles()) topRow = std::max(topRow, t.R);
  for (std::size_t i = 0; i < map.Tiles().size(); ++i) {
    const maps::MapTile& data = map.Tiles()[i];
    engine::Node* slot = container->AddChild(fmt::format("Slot {}", i));
    slot->transform.localPosition = {static_cast<float>(data.X), static_cast<float>(data.Y), 0};
    engine::Node* holder = slot->AddChild("Tile");
    // Lower rows draw over upper ones, so a tile's bevel hides behind the row in front of it.
    const int base = (topRow - data.R + 1) * kRowStep;
    auto* ground = holder->AddComponent<engine::SpriteRenderer>();
    ground->sprite = art.neutral;
    ground->sortingOrder = base;
    // The hexagon of the grid, not the picture's rectangle: neighbouring pictures overlap, while
    // these outlines only meet at their edges.
    auto* collider = holder->AddComponent<engine::Collider2D>();
    collider->shape = engine::Collider2D::Shape::Polygon;
    collider->points = {{0, halfH},  {halfW, halfH * 0.5f},   {halfW, -halfH * 0.5f},
                        {0, -halfH}, {-halfW, -halfH * 0.5f}, {-halfW, halfH * 0.5f}};
    Tile* tile = holder->AddComponent<Tile>();
    // The index in the file is the tile's identity, so the tiles must not be sorted or filtered
    // before this loop.
    tile->ID = static_cast<std::int32_t>(i);
    tile->isCastleTile = data.IsCastleTile;
    tile->AttackRadiusMultiplier = static_cast<float>(data.AttackRadiusMultiplier);
    tile->VisionRadiusMultiplier = static_cast<float>(data.VisionRadiusMultiplier);
    tile->CanAttackFromThisTile = data.CanAttackFromThisTile;
    tile->GridCoordinates = {data.Q, data.R};
    tile->PlayerTile = art.player;
    tile->EnemyTile = art.opponent;
    if (data.IsCastleTile) {
      // The castle point comes first: the owner's castle replaces its placeholder.
      engine::Node* point = holder->AddChild("CastlePoint");
      point->transform.localPosition = {0, -halfH * 0.15f, 0};
      AddPicture(point, "Placeholder", art.castlePoint, base + kCastle);
    }
    tile->tileStateImage = AddPicture(holder, "State", nullptr, base + kState);
    // Without gold there is no chest node and GoldChest is not assigned here.
    if (data.Gold > 0)
      tile->GoldChest = AddPicture(holder, "GoldChest", art.chest, base + kChest, {halfW * 0.42f, -halfH * 0.35f, 0});
    tile->GroundTile = art.neutral;
    tile->FoggedTile = art.fogged;
    tile->TopicImage = AddPicture(holder, "Topic", nullptr, base + kIcon, {-halfW * 0.18f, halfH * 0.2f, 0});
    tile->DifficultyLevelImage =
        AddPicture(holder, "Difficulty", nullptr, base + kIcon, {halfW * 0.4f, halfH * 0.3f, 0});
    // Both start hidden and without a sprite; showing one takes a sprite and an active node.
    tile->TopicImage->GetNode()->SetActive(false);
    tile->DifficultyLevelImage->GetNode()->SetActive(false);
    // Already has its picture, so activating the node is enough to show it above the tile's other
    // layers.
    auto* select = AddPicture(holder, "SelectSprite", art.attackable, base + kSelect);
    tile->SelectSprite = select->GetNode();
    tile->SelectSprite->SetActive(false);
  }
  return root;
}

// Hidden twice over, by the inactive marker and by the picture's zero alpha, so showing it means
// changing both. Its order of 1000 clears the tiles up to 99 rows, whose top layer is 996.
engine::Node* BuildFightEffect(engine::Node* parent) {
  engine::Node* marker = parent->AddChild("FightEffect");
  marker->transform.localPosition = {0, 0, 0};
  const MapArt& art = LoadMapArt(maps::FittedTileWidth(0.6));
  auto* picture = AddPicture(marker, "Picture", art.fight, kFightOrder);
  picture->color = {1, 1, 1, 0};
  marker->SetActive(false);
  return marker;
}

engine::Node* BuildBackdrop(engine::Node* parent) {
  const MapArt& art = LoadMapArt(maps::FittedTileWidth(0.6));
  // One picture exactly the size of the view, kept behind the camera: the software renderer pays for a picture's
  // whole area, on screen or not, so a backdrop larger than the view would cost more than the map itself.
  auto* panel = AddPicture(parent, "Backdrop", art.backdrop, kBackdropOrder);
  // Must sit on the renderer's own node, where LateUpdate looks for the sprite.
  panel->GetNode()->AddComponent<BackdropFollow>();
  return panel->GetNode();
}

// The view is twice the orthographic size high and takes its width from the reference's
// proportions. At size 6 with a reference twice as high as wide it is 6 × 12, so a picture of 1 ×
// 1.78 units is scaled by 6 and 6.75, stretching rather than leaving a gap.
void BackdropFollow::LateUpdate() {
  const engine::Camera* camera = engine::Camera::Main();
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!camera || !renderer || !renderer->sprite || renderer->sprite->Missing()) return;
  const engine::Vec2 reference = engine::ReferenceSize();
  const float height = camera->orthographicSize * 2;
  const float width = height * reference.x / std::max(reference.y, 1.0f);
  const engine::Vec2 native = renderer->sprite->PixelSize() * (1 / renderer->sprite->pixelsPerUnit);
  engine::Node* node = GetNode();
  const engine::Vec3 at = camera->GetNode()->WorldPosition();
  node->SetWorldPosition({at.x, at.y, 0});
  // This scale is local while the position above is in world space, so the parent has to stay
  // unscaled.
  node->transform.localScale = {width / native.x, height / native.y, 1};
}

TileManager::MapTemplate MapTemplateFromFile(std::filesystem::path file) {
  // Shared, so that copies of the template remember a failure together and none of them reads the
  // file again.
  auto failed = std::make_shared<bool>(false);
  return [file = std::move(file), failed](engine::Node* parent) -> engine::Node* {
    if (*failed) return nullptr;
    try {
      // Parsed anew on each call; only the pictures are cached. Exceptions other than MapError
      // pass through to the caller.
      maps::GameMap map = maps::GameMap::Load(file);
      return BuildMapObject(parent, map, LoadMapArt(map.TileWidth()));
    } catch (const maps::MapError& e) {
      *failed = true;
      engine::log::Error("[TileManager] {}", e.what());
      return nullptr;
    }
  };
}

// No file is opened here, so a bad one shows up only when its map is built.
std::vector<TileManager::MapTemplate> GameMapTemplates() {
  std::vector<TileManager::MapTemplate> out;
  for (const auto& id : maps::MapSet::kMapIds) out.push_back(MapTemplateFromFile(MapsDirectory() / (id + ".json")));
  return out;
}

}  // namespace Tarkamon::scene
