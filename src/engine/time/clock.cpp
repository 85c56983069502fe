#include "engine/time/clock.hpp"

#include <atomic>

namespace engine {

double RealClock::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point RealClock::UtcNow() const { return std::chrono::system_clock::now(); }

VirtualClock::VirtualClock() {
  using namespace std::chrono;
  // A fixed, recognisable start date keeps tests reproducible.
  utcOrigin = sys_days{year{2026} / 1 / 1};
}

std::chrono::system_clock::time_point VirtualClock::UtcNow() const {
  using namespace std::chrono;
  return utcOrigin + duration_cast<system_clock::duration>(duration<double>(now));
}

void VirtualClock::Advance(double seconds) {
  if (seconds > 0) now += seconds;
}

void VirtualClock::SetUtc(std::chrono::system_clock::time_point utc) {
  using namespace std::chrono;
  utcOrigin = utc - duration_cast<system_clock::duration>(duration<double>(now));
}

namespace {
RealClock realClock;
std::atomic<ClockSource*> current{&realClock};
}  // namespace

ClockSource& Clock() { return *current.load(std::memory_order_acquire); }

void SetClock(ClockSource* clock) { current.store(clock ? clock : &realClock, std::memory_order_release); }

}  // namespace engine
