// The match's map pictures stay while a built map shows them and go after the match, when nothing does.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/unused_releasers.hpp"
#include "screens/match/map/map_builder.hpp"

namespace Tarkamon::scene {
namespace {

TEST(MapArtRelease, TheMapsPicturesStayWhileAMapShowsThemAndGoAfterTheMatch) {
  constexpr double kTileWidth = 1.25;
  engine::SpritePtr shownTile = LoadMapArt(kTileWidth).neutral;
  const std::weak_ptr<engine::Texture> backdrop = LoadMapArt(kTileWidth).backdrop->texture;
  ASSERT_FALSE(shownTile->Missing());
  ASSERT_FALSE(backdrop.expired());

  engine::ReleaseUnusedCached();
  EXPECT_EQ(LoadMapArt(kTileWidth).neutral, shownTile) << "a map still shown keeps its art";
  EXPECT_FALSE(backdrop.expired());

  shownTile.reset();
  engine::ReleaseUnusedCached();
  // The backdrop is larger than what the texture cache keeps of pictures nothing holds.
  EXPECT_TRUE(backdrop.expired()) << "after the match the map's backdrop is freed";
  EXPECT_FALSE(LoadMapArt(kTileWidth).backdrop->Missing()) << "a later match loads it again";
}

}  // namespace
}  // namespace Tarkamon::scene
