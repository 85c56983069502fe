#include "engine/core/unused_releasers.hpp"

#include <utility>
#include <vector>

namespace engine {
namespace {

std::vector<UnusedReleaser>& Releasers() {
  static std::vector<UnusedReleaser> releasers;
  return releasers;
}

}  // namespace

void AddUnusedReleaser(UnusedReleaser releaser) { Releasers().push_back(std::move(releaser)); }

std::size_t ReleaseUnusedCached() {
  std::size_t total = 0;
  // A few passes at most: each pass can only free what the one before it let go.
  for (int pass = 0; pass < 4; ++pass) {
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < Releasers().size(); ++i) dropped += Releasers()[i]();
    total += dropped;
    if (dropped == 0) break;
  }
  return total;
}

}  // namespace engine
