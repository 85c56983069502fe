/*
 * Checks how ResourceEvent turns signed amounts, match rewards and chests into resource events
 * with a flow, a currency and a positive amount. The tests read these back as Movement values,
 * which compare and print as a whole, while item unlocks arrive as design events and are read
 * through Names(). Reported chests are remembered between calls, so sending the same one twice
 * matters.
 */
#include "services/analytics/resource_event.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "services/analytics/analytics_fixture.hpp"

namespace Tarkamon {
namespace {

using engine::analytics::EventKind;
using engine::analytics::ResourceFlow;
using testing_analytics::AnalyticsTest;

// The shape of the backend's reward record, as the chest report reads it.
struct Chest {
  std::string Rarity;
  std::string ProductId;
  std::string Category;
  // True when the player already owns the product; the chest then reports its currencies but no
  // unlock.
  bool ProductExist = false;
  int Ruby = 0;
  int Gold = 0;
};

// The fields of a resource event that these tests compare, in a type of its own so that whole
// lists can be checked with one EXPECT_EQ.
struct Movement {
  ResourceFlow flow;
  std::string currency;
  double amount;
  std::string itemType;
  std::string itemId;
  bool operator==(const Movement&) const = default;
};

class ResourceEventTest : public AnalyticsTest {
 protected:
  // Keeps the order of sending and leaves out design events, such as the unlock of a chest.
  std::vector<Movement> Movements() const {
    std::vector<Movement> out;
    for (const auto& e : capture->Events(EventKind::Resource))
      out.push_back({e.flow, e.currency, e.amount, e.itemType, e.itemId});
    return out;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Movement; otherwise a failure would not show readable values.
void PrintTo(const Movement& m, std::ostream* os) {
  *os << (m.flow == ResourceFlow::Source ? "Source " : "Sink ") << m.currency << " " << m.amount << " " << m.itemType
      << " " << m.itemId;
}

// The sign is moved into the flow: -3 ruby becomes a Sink of 3 Gems. The zero amount sends no
// event.
TEST_F(ResourceEventTest, SignGivesTheFlowAndZeroIsSilent) {
  ResourceEvent::Send(0, "gold", "Shop", "p1");
  ResourceEvent::Send(15, "gold", "Shop", "p1");
  ResourceEvent::Send(-3, "ruby", "Shop", "p2");
  ResourceEvent::Send(4, "XP", "Bonus", "b");
  EXPECT_EQ(Movements(), (std::vector<Movement>{{ResourceFlow::Source, "Coins", 15, "Shop", "p1"},
                                                {ResourceFlow::Sink, "Gems", 3, "Shop", "p2"},
                                                {ResourceFlow::Source, "XP", 4, "Bonus", "b"}}));
}

// The match is case-sensitive, so "Gold" passes through unchanged like any other unmapped name
// here.
TEST_F(ResourceEventTest, CurrencyNamesMapOnlyGoldAndRuby) {
  EXPECT_EQ(ResourceEvent::Currency("gold"), "Coins");
  EXPECT_EQ(ResourceEvent::Currency("ruby"), "Gems");
  EXPECT_EQ(ResourceEvent::Currency("Gold"), "Gold");
  EXPECT_EQ(ResourceEvent::Currency("Cup"), "Cup");
}

// XP is gained on a loss as well as on a win; the result decides the flow of the cups. XP goes
// before cups, and the third reward has 0 XP, which leaves five events from three calls.
TEST_F(ResourceEventTest, ALossSinksTheCupsAndAWinSourcesThem) {
  ResourceEvent::SendMatchEnd(EndGameReward{"good", 12, 40}, false);
  ResourceEvent::SendMatchEnd(EndGameReward{"rare", 15, 60}, true);
  ResourceEvent::SendMatchEnd(EndGameReward{"", -12, 0}, false);  // a negative score still sinks its size
  const std::string id = "Table_1_map_1_1v1";
  EXPECT_EQ(Movements(), (std::vector<Movement>{{ResourceFlow::Source, "XP", 40, "MatchLoss", id},
                                                {ResourceFlow::Sink, "Cup", 12, "MatchLoss", id},
                                                {ResourceFlow::Source, "XP", 60, "MatchWin", id},
                                                {ResourceFlow::Source, "Cup", 15, "MatchWin", id},
                                                {ResourceFlow::Sink, "Cup", 12, "MatchLoss", id}}));
}

// A chest is recognised by its object, not by its contents or by the kind of pointer: the shared
// pointer and the raw pointer below lead to the same object, so three calls report once.
TEST_F(ResourceEventTest, AChestIsReportedOncePerObject) {
  auto chest = std::make_shared<Chest>(Chest{"epic", "f12", "flag", false, 5, 100});
  ResourceEvent::SendChest(chest);
  ResourceEvent::SendChest(chest);
  ResourceEvent::SendChest(static_cast<const Chest*>(chest.get()));
  EXPECT_EQ(Movements(), (std::vector<Movement>{{ResourceFlow::Source, "Coins", 100, "Chest", "epic_MatchWin"},
                                                {ResourceFlow::Source, "Gems", 5, "Chest", "epic_MatchWin"}}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"ItemUnlock:flag:f12:Chest"}));

  // Equal contents in another object are another chest.
  capture->Clear();
  ResourceEvent::SendChest(std::make_shared<const Chest>(*chest));
  EXPECT_EQ(Movements().size(), 2u);

  // Forgetting the reported chests lets the same object report again.
  capture->Clear();
  ResourceEvent::Reset();
  ResourceEvent::SendChest(chest);
  EXPECT_EQ(Movements().size(), 2u);
}

// The unlock needs a product that is not yet owned: the first chest's is owned and the second has
// none. Null pointers, raw or shared, are ignored, and the zero rubies give no Gems event.
TEST_F(ResourceEventTest, AKnownOrMissingItemIsNoUnlock) {
  Chest owned{"good", "c3", "castle", true, 0, 50};
  Chest goldOnly{"base", "", "", false, 0, 20};
  ResourceEvent::SendChest(&owned);
  ResourceEvent::SendChest(&goldOnly);
  ResourceEvent::SendChest(static_cast<const Chest*>(nullptr));
  ResourceEvent::SendChest(std::shared_ptr<Chest>());
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Movements(), (std::vector<Movement>{{ResourceFlow::Source, "Coins", 50, "Chest", "good_MatchWin"},
                                                {ResourceFlow::Source, "Coins", 20, "Chest", "base_MatchWin"}}));
}

}  // namespace
}  // namespace Tarkamon
