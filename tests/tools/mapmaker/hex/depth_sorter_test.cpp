/*
 * Checks how sprites under a map node are ordered by height: those lower on the map get higher
 * sorting orders and later sibling places. The sorter runs first with no children, where it has to
 * warn, and again after three sprites are added beneath the same node.
 */
#include "mapmaker/hex/depth_sorter.hpp"

#include <gtest/gtest.h>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/engine_harness.hpp"

namespace {

TEST(DepthSorterTest, OrdersRowsTopDownThenLeftToRight) {
  testing_support::EngineHarness harness;
  engine::log::CaptureSink logs;
  engine::Node* map = engine::CreateNode("map");
  auto* sorter = map->AddComponent<Tarkamon::DepthSorter>();
  sorter->Sort();
  EXPECT_TRUE(logs.Contains(engine::log::Level::Warning, "No SpriteRenderers found in children to sort."));
  auto add = [&](const char* name, float x, float y) {
    engine::Node* n = map->AddChild(name);
    n->transform.localPosition = {x, y, 0};
    return n->AddComponent<engine::SpriteRenderer>();
  };
  // The expected orders follow row × 10 − 50 × y, with row = floor(−y / 1.5): y = −3 gives 20 +
  // 150 = 170.
  auto* low = add("low", 0, -3.0f);   // row floor(2) = 2
  auto* high = add("high", 0, 2.0f);  // row floor(-1.33) = -2
  auto* highLeft = add("highLeft", -1, 2.01f);
  sorter->Sort();
  EXPECT_EQ(highLeft->GetNode()->SiblingIndex(), 0);
  EXPECT_EQ(high->GetNode()->SiblingIndex(), 1);
  EXPECT_EQ(low->GetNode()->SiblingIndex(), 2);
  EXPECT_EQ(high->sortingOrder, -2 * 10 - 100);
  EXPECT_EQ(low->sortingOrder, 2 * 10 + 150);
  EXPECT_EQ(highLeft->sortingOrder, -20 - 100);  // −100.5 rounds to the even −100
  EXPECT_TRUE(logs.Contains(engine::log::Level::Info, "Sorted 3 SpriteRenderers based on World Y position."));
}

}  // namespace
