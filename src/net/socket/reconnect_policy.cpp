/*
 * Judges a failure by the count of those before it, and computes the doubling wait before a retry.
 */
#include "net/socket/reconnect_policy.hpp"

#include <algorithm>
#include <cmath>

namespace Tarkamon {

ReconnectPolicy::Verdict ReconnectPolicy::AfterFailure(int retryCount) const {
  if (retryCount > maxAttempts) return Verdict::AlreadyGivenUp;
  return retryCount + 1 > maxAttempts ? Verdict::GiveUp : Verdict::Retry;
}

// With base 2 and cap 30, attempt 3 with jitter 1.5 waits 9.5.
double ReconnectPolicy::Delay(int attempt, double jitter) const {
  return std::min(baseDelay * std::pow(2.0, attempt - 1) + jitter, delayCap);
}

}  // namespace Tarkamon
