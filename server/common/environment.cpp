#include "server/common/environment.hpp"

#include <sodium.h>

#include <stdexcept>
#include <utility>

#include "engine/time/clock.hpp"

namespace tarkamon::server {
namespace {

void EnsureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}

class SodiumRandom final : public RandomSource {
 public:
  void Fill(std::span<std::uint8_t> out) override {
    EnsureSodium();
    randombytes_buf(out.data(), out.size());
  }
  std::uint32_t Uniform(std::uint32_t upperBound) override {
    EnsureSodium();
    return randombytes_uniform(upperBound);
  }
};

}  // namespace

RandomSource& SystemRandom() {
  static SodiumRandom random;
  return random;
}

Environment::Environment(const engine::ClockSource* clock, RandomSource* random, FaultHook fault)
    : clock(clock), random(random ? random : &SystemRandom()), fault(std::move(fault)) {}

Timestamp Environment::Now() const { return clock ? clock->UtcNow() : engine::Clock().UtcNow(); }

std::int64_t ToMillis(Timestamp t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Timestamp FromMillis(std::int64_t ms) {
  return Timestamp(std::chrono::duration_cast<Timestamp::duration>(std::chrono::milliseconds(ms)));
}

}  // namespace tarkamon::server
