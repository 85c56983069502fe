#include "net/socket/reconnect_policy.hpp"

#include <gtest/gtest.h>

namespace Tarkamon {
namespace {

using Verdict = ReconnectPolicy::Verdict;

// The connection's own numbers: three retries from 2 s, doubling, at most 30 s.
constexpr ReconnectPolicy kSocket{3, 2.0, 30.0};

TEST(ReconnectPolicyTest, FailuresRetryThriceThenGiveUpOnceAndCountNothingAfter) {
  struct Case {
    int retryCount;
    Verdict verdict;
  };
  const Case cases[] = {
      {0, Verdict::Retry},  {1, Verdict::Retry},          {2, Verdict::Retry},
      {3, Verdict::GiveUp}, {4, Verdict::AlreadyGivenUp}, {9, Verdict::AlreadyGivenUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryCount);
    EXPECT_EQ(kSocket.AfterFailure(c.retryCount), c.verdict);
  }
  // A policy that allows no retry gives up on the first failure.
  EXPECT_EQ((ReconnectPolicy{0, 2.0, 30.0}.AfterFailure(0)), Verdict::GiveUp);
  EXPECT_EQ((ReconnectPolicy{0, 2.0, 30.0}.AfterFailure(1)), Verdict::AlreadyGivenUp);
}

TEST(ReconnectPolicyTest, DelaysDoubleFromTheBaseWithTheJitterAddedAndStopAtTheCap) {
  struct Case {
    ReconnectPolicy policy;
    int attempt;
    double jitter;
    double delay;
  };
  const ReconnectPolicy patient{8, 2.0, 30.0};
  const Case cases[] = {
      // The three retries of the connection, at both ends of the jitter: [2, 3.5], [4, 5.5], [8, 9.5].
      {kSocket, 1, 0.0, 2.0},
      {kSocket, 1, 1.5, 3.5},
      {kSocket, 2, 0.0, 4.0},
      {kSocket, 2, 1.5, 5.5},
      {kSocket, 3, 0.0, 8.0},
      {kSocket, 3, 0.7, 8.7},
      {kSocket, 3, 1.5, 9.5},
      // Later retries of a policy that allows them: the cap bounds the sum, jitter included.
      {patient, 4, 1.5, 17.5},
      {patient, 4, 14.0, 30.0},
      {patient, 4, 14.5, 30.0},
      {patient, 5, 0.0, 30.0},
      {patient, 8, 1.5, 30.0},
      // Another base and cap.
      {ReconnectPolicy{3, 0.5, 1.0}, 1, 0.25, 0.75},
      {ReconnectPolicy{3, 0.5, 1.0}, 2, 0.25, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attempt " << c.attempt << " jitter " << c.jitter);
    EXPECT_DOUBLE_EQ(c.policy.Delay(c.attempt, c.jitter), c.delay);
  }
}

}  // namespace
}  // namespace Tarkamon
