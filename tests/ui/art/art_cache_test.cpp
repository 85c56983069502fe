// SVG art is rasterised once while something shows it; after a scene change the rasters nothing holds go, but for
// recently used ones within the cap.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/unused_releasers.hpp"
#include "ui/art/art.hpp"

namespace {

namespace art = Tarkamon::art;

// A square of `side` pixels; its raster is side² × 4 bytes.
std::string Square(int side, const char* colour) {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}">)"
                     R"(<rect width="{0}" height="{0}" fill="{1}"/></svg>)",
                     side, colour);
}

TEST(ArtCache, RastersOfAFinishedSceneGoAfterTheChangeWhileShownAndSmallRecentOnesStay) {
  // Larger than the cap for unheld rasters (2 MB): such a raster is never kept once nothing shows it.
  const std::string large = Square(1100, "#c03030"), shownLarge = Square(1100, "#30c030");
  const std::string small = Square(64, "#3030c0");
  engine::SpritePtr finished = art::FromSvg(large, "finished");
  engine::SpritePtr shown = art::FromSvg(shownLarge, "shown");
  engine::SpritePtr icon = art::FromSvg(small, "icon");
  ASSERT_FALSE(finished->Missing());
  EXPECT_EQ(art::FromSvg(large, "finished"), finished) << "the same request while shown: the same sprite";
  // A sliced panel holds only the texture of the raster it was cut from.
  engine::SpritePtr panel = art::RoundedRect(1200, 1100, 40, {1, 1, 1, 1});
  const std::weak_ptr<engine::Texture> finishedTexture = finished->texture, iconTexture = icon->texture;
  const std::weak_ptr<engine::Texture> panelTexture = panel->texture;
  finished.reset();
  icon.reset();

  engine::ReleaseUnusedCached();
  EXPECT_TRUE(finishedTexture.expired()) << "the finished scene's raster is freed";
  EXPECT_FALSE(iconTexture.expired()) << "a small raster used last stays for the next scene";
  EXPECT_FALSE(panelTexture.expired()) << "a panel still shown keeps its raster";
  EXPECT_EQ(art::FromSvg(shownLarge, "shown"), shown) << "what is still shown is not rasterised again";
  EXPECT_EQ(art::FromSvg(small, "icon")->texture, iconTexture.lock());

  // Asked for again after it went: rasterised anew, the same size.
  engine::SpritePtr again = art::FromSvg(large, "finished");
  ASSERT_FALSE(again->Missing());
  EXPECT_EQ(again->rect.width, 1100);

  panel.reset();
  engine::ReleaseUnusedCached();
  EXPECT_TRUE(panelTexture.expired()) << "once the panel is gone, its raster goes too";
}

}  // namespace
