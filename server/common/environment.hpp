// What the backend takes from the world, injectable so tests are deterministic: the UTC clock, the secure random
// source (codes, tokens, ids) and a fault hook that tests use to make a chosen step of an operation fail.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace engine {
class ClockSource;
}

namespace tarkamon::server {

using Timestamp = std::chrono::system_clock::time_point;

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Fill(std::span<std::uint8_t> out) = 0;
  // Uniform in [0, upperBound); upperBound > 0.
  virtual std::uint32_t Uniform(std::uint32_t upperBound) = 0;
};

// libsodium's randombytes: the source of every secret the server makes.
RandomSource& SystemRandom();

// Called at named points of an operation ("purchase.after_charge"); a hook that throws makes that step fail.
using FaultHook = std::function<void(std::string_view point)>;

class Environment {
 public:
  // nullptr clock: the process clock (engine::Clock()); nullptr random: SystemRandom().
  Environment(const engine::ClockSource* clock, RandomSource* random, FaultHook fault);

  Timestamp Now() const;
  RandomSource& Random() const { return *random; }
  void Fault(std::string_view point) const {
    if (fault) fault(point);
  }

 private:
  const engine::ClockSource* clock;
  RandomSource* random;
  FaultHook fault;
};

// Milliseconds since the Unix epoch, as the database keeps time.
std::int64_t ToMillis(Timestamp t);
Timestamp FromMillis(std::int64_t ms);

}  // namespace tarkamon::server
