// The picture cache behind the texture cache and the SVG art: what anything still holds stays, the rest is kept
// only up to its byte cap (most recently used first), and entries without pixels are never dropped.
#include "engine/render/kept_pictures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/unused_releasers.hpp"
#include "engine/render/texture_cache.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::KeptPictures;
using engine::SpritePtr;
using engine::TexturePtr;

// A side × side texture: side² × 4 bytes.
TexturePtr Square(int side) { return engine::SolidTexture(side, side, {255, 0, 0, 255}); }
constexpr std::int64_t kSquareBytes = 100 * 100 * 4;

TEST(KeptPictures, DropsWhatNothingHoldsAndKeepsWhatIsStillShown) {
  KeptPictures<TexturePtr> cache(0);
  TexturePtr shown = cache.Put("shown", Square(100));
  cache.Put("finished", Square(100));
  cache.Put("missing", nullptr);
  EXPECT_EQ(cache.UnusedBytes(), kSquareBytes);

  EXPECT_EQ(cache.ReleaseUnused(), 1u);
  ASSERT_NE(cache.Find("shown"), nullptr);
  EXPECT_EQ(*cache.Find("shown"), shown) << "a picture still held is the same picture";
  EXPECT_EQ(cache.Find("finished"), nullptr);
  ASSERT_NE(cache.Find("missing"), nullptr) << "a picture remembered as missing is not tried again";
  EXPECT_EQ(cache.UnusedBytes(), 0);

  shown.reset();
  EXPECT_EQ(cache.ReleaseUnused(), 1u);
  EXPECT_EQ(cache.Find("shown"), nullptr);
  EXPECT_EQ(cache.Size(), 1u);
}

TEST(KeptPictures, KeepsTheMostRecentlyUsedUnheldPicturesWithinTheCap) {
  KeptPictures<TexturePtr> cache(2 * kSquareBytes);
  for (const char* key : {"a", "b", "c", "d"}) cache.Put(key, Square(100));
  ASSERT_NE(cache.Find("a"), nullptr);  // now the most recent, then d
  EXPECT_EQ(cache.ReleaseUnused(), 2u);
  EXPECT_LE(cache.UnusedBytes(), 2 * kSquareBytes);
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_NE(cache.Find("d"), nullptr);
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(cache.Find("c"), nullptr);

  // A picture larger than the whole cap is never kept once unheld; held ones do not count against the cap.
  TexturePtr held = cache.Put("held", Square(300));
  cache.Put("large", Square(300));
  cache.ReleaseUnused();
  EXPECT_EQ(cache.Find("large"), nullptr);
  EXPECT_NE(cache.Find("held"), nullptr);
  EXPECT_LE(cache.UnusedBytes(), 2 * kSquareBytes);
}

TEST(KeptPictures, ASpriteIsHeldWhileAnyCopyOfItOrItsTextureIs) {
  KeptPictures<SpritePtr> cache(0);
  cache.Put("panel", engine::MakeSprite(Square(100)));
  cache.Put("gone", engine::MakeSprite(Square(100)));
  cache.Put("missing", engine::MissingSprite("missing"));
  // A sliced copy shares the texture, not the sprite, as a rounded panel's does.
  auto sliced = std::make_shared<engine::Sprite>(**cache.Find("panel"));
  sliced->border = {8, 8, 8, 8};

  EXPECT_EQ(cache.ReleaseUnused(), 1u) << "only the unheld picture goes";
  EXPECT_NE(cache.Find("panel"), nullptr);
  EXPECT_NE(cache.Find("missing"), nullptr);
  EXPECT_EQ(cache.Find("gone"), nullptr);

  sliced.reset();
  EXPECT_EQ(cache.ReleaseUnused(), 1u);
  EXPECT_EQ(cache.Find("panel"), nullptr);
}

TEST(UnusedReleasers, RunAgainWhileAPassFreedSomethingAnotherCacheHeld) {
  // An outer cache holds what an inner one keeps; only after the outer lets go can the inner drop it.
  auto inner = std::make_shared<KeptPictures<TexturePtr>>(0);
  auto outer = std::make_shared<TexturePtr>(inner->Put("picture", Square(100)));
  engine::AddUnusedReleaser([inner] { return inner->ReleaseUnused(); });
  engine::AddUnusedReleaser([outer]() -> std::size_t {
    if (!*outer) return 0;
    outer->reset();
    return 1;
  });
  EXPECT_GE(engine::ReleaseUnusedCached(), 2u);
  EXPECT_EQ(inner->Find("picture"), nullptr);
  EXPECT_EQ(inner->Size(), 0u);
}

TEST(TextureCache, AFinishedScenesFilePictureIsDroppedAfterTheSceneChangeAndOneStillShownStays) {
  testing_support::TempDir dir;
  // Pictures larger than the cache's cap for unheld pictures (1 MB), so that none of them is kept once unheld.
  const auto write = [&](const std::string& name) {
    std::ofstream(dir.File(name)) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1100" height="1100">)"
                                  << R"(<rect width="1100" height="1100" fill="#2060c0"/></svg>)";
    return std::filesystem::path(dir.File(name));
  };
  const auto finishedFile = write("finished.svg"), shownFile = write("shown.svg");
  auto& cache = engine::TextureCache::Shared();
  engine::SpritePtr shown = cache.LoadSprite(shownFile);
  engine::SpritePtr finished = cache.LoadSprite(finishedFile);
  ASSERT_FALSE(shown->Missing());
  ASSERT_FALSE(finished->Missing());
  EXPECT_EQ(cache.Load(finishedFile), finished->texture) << "asked again while shown: the same texture";
  const std::int64_t before = engine::LiveTextureMemory().bytes;
  const std::weak_ptr<engine::Texture> finishedTexture = finished->texture;
  finished.reset();

  engine::ReleaseUnusedCached();
  EXPECT_TRUE(finishedTexture.expired()) << "the finished scene's picture is gone";
  EXPECT_EQ(engine::LiveTextureMemory().bytes, before - 1100LL * 1100 * 4);
  EXPECT_EQ(cache.Load(shownFile), shown->texture) << "the picture still shown stays cached";
}

}  // namespace
