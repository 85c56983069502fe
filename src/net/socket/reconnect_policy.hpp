// When a lost or failed connection is tried again. After the n-th failure in a row the n-th retry waits
// baseDelay × 2^(n−1) plus a jitter, at most delayCap; the failure after the last allowed retry gives up, and once
// given up further failures count for nothing until the caller resets its count (an open, the player's restart, a
// regained network). The count itself is the caller's; so is the jitter, drawn by the caller and handed in, which
// keeps this a plain calculation.
#pragma once

namespace Tarkamon {

class ReconnectPolicy {
 public:
  constexpr ReconnectPolicy(int maxAttempts, double baseDelay, double delayCap)
      : maxAttempts(maxAttempts), baseDelay(baseDelay), delayCap(delayCap) {}

  enum class Verdict {
    Retry,           // count this failure and wait Delay(count) before the next attempt
    GiveUp,          // count this failure and stop: the last allowed retry has failed
    AlreadyGivenUp,  // a late echo of the failure that gave up (its close after its error): count nothing
  };
  // What one more failure leads to when retryCount failures in a row preceded it.
  Verdict AfterFailure(int retryCount) const;
  // The wait before retry number `attempt` (1 for the first) with `jitter` seconds added, capped.
  double Delay(int attempt, double jitter) const;

  int MaxAttempts() const { return maxAttempts; }

 private:
  int maxAttempts;
  double baseDelay;
  double delayCap;
};

}  // namespace Tarkamon
