#include "server/common/secrets.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tarkamon::server {
namespace {

// Replays a fixed byte sequence, so the output format can be checked exactly.
class CountingRandom final : public RandomSource {
 public:
  void Fill(std::span<std::uint8_t> out) override {
    for (auto& b : out) b = next++;
  }
  std::uint32_t Uniform(std::uint32_t upperBound) override { return values++ % upperBound; }
  std::uint8_t next = 0;
  std::uint32_t values = 0;
};

TEST(Secrets, HashesAreStableAndComparedWhole) {
  auto a = HashSecret("token-a");
  EXPECT_EQ(a, HashSecret("token-a"));
  EXPECT_NE(a, HashSecret("token-b"));
  EXPECT_TRUE(SameHash(a, a));
  auto b = HashSecret("token-b");
  EXPECT_FALSE(SameHash(a, b));
  EXPECT_FALSE(SameHash(a, std::span<const std::uint8_t>(a.data(), 31))) << "a shorter value never matches";
  EXPECT_FALSE(SameHash(a, {}));
}

TEST(Secrets, TokensCodesAndIdsHaveTheirShapes) {
  CountingRandom counting;
  EXPECT_EQ(NewToken(counting), "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  counting.values = 0;
  EXPECT_EQ(NewCode(counting), "10000");
  counting.values = 89999;
  EXPECT_EQ(NewCode(counting), "99999");

  std::set<std::string> tokens, ids;
  for (int i = 0; i < 200; ++i) {
    auto code = NewCode(SystemRandom());
    ASSERT_EQ(code.size(), 5u);
    EXPECT_NE(code[0], '0');
    tokens.insert(NewToken(SystemRandom()));
    auto id = NewUserId(SystemRandom());
    EXPECT_EQ(id.size(), 25u);
    EXPECT_EQ(id[0], 'u');
    EXPECT_EQ(id.find("bot"), std::string::npos);
    ids.insert(id);
  }
  EXPECT_EQ(tokens.size(), 200u);
  EXPECT_EQ(ids.size(), 200u);
}

}  // namespace
}  // namespace tarkamon::server
