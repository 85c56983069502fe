// The one source of time. The app uses the real clock; tests use a virtual clock they advance by hand, so that
// behaviour over seconds is tested in microseconds.
#pragma once

#include <chrono>

namespace engine {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double Now() const = 0;
  // Wall-clock UTC.
  virtual std::chrono::system_clock::time_point UtcNow() const = 0;
};

class RealClock final : public ClockSource {
 public:
  double Now() const override;
  std::chrono::system_clock::time_point UtcNow() const override;
};

class VirtualClock final : public ClockSource {
 public:
  VirtualClock();
  double Now() const override { return now; }
  std::chrono::system_clock::time_point UtcNow() const override;

  void Advance(double seconds);
  void SetUtc(std::chrono::system_clock::time_point utc);

 private:
  double now = 0;
  std::chrono::system_clock::time_point utcOrigin;
};

// The process-wide clock: real unless a test installs a virtual one.
ClockSource& Clock();
void SetClock(ClockSource* clock);  // nullptr restores the real clock

}  // namespace engine
