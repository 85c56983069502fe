// What the match tests share: a clock the test moves by hand (safe to read from other threads), a repeatable random
// source, and a question bank written for the test whose answers the test knows.
#pragma once

#include <fmt/core.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "engine/time/clock.hpp"
#include "server/common/environment.hpp"

namespace tarkamon::server::testing {

class TestClock final : public engine::ClockSource {
 public:
  double Now() const override { return static_cast<double>(us.load()) / 1e6; }
  std::chrono::system_clock::time_point UtcNow() const override {
    // 2026-01-01T00:00:00Z plus the time moved.
    return std::chrono::system_clock::time_point(std::chrono::microseconds(1767225600000000LL + us.load()));
  }
  void Advance(double seconds) { us += static_cast<std::int64_t>(seconds * 1e6); }

 private:
  std::atomic<std::int64_t> us{1000000};
};

// splitmix64 behind a lock: the match thread and the test thread may both draw.
class TestRandom final : public RandomSource {
 public:
  explicit TestRandom(std::uint64_t seed = 0x5eed) : state(seed) {}
  void Fill(std::span<std::uint8_t> out) override {
    std::lock_guard lock(mutex);
    for (auto& b : out) b = static_cast<std::uint8_t>(Next());
  }
  std::uint32_t Uniform(std::uint32_t upperBound) override {
    std::lock_guard lock(mutex);
    return static_cast<std::uint32_t>(Next() % upperBound);
  }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::mutex mutex;
  std::uint64_t state;
};

// `count` questions: id i has options "گزینه i-0" .. "گزینه i-3", the right one at index i % 4, difficulty
// 1 + i % 3, hint "راهنما i".
inline nlohmann::ordered_json FixtureBankJson(int count = 120) {
  static const char* kTopics[] = {"ریاضی", "عمومی", "علمی", "تاریخ", "جغرافیا", "ورزشی"};
  nlohmann::ordered_json questions = nlohmann::ordered_json::array();
  for (int i = 1; i <= count; ++i) {
    nlohmann::ordered_json q;
    q["id"] = i;
    q["topic"] = kTopics[i % 6];
    q["difficulty"] = 1 + i % 3;
    q["text"] = fmt::format("پرسش شماره {}", i);
    q["options"] = {fmt::format("گزینه {}-0", i), fmt::format("گزینه {}-1", i), fmt::format("گزینه {}-2", i),
                    fmt::format("گزینه {}-3", i)};
    q["answer"] = i % 4;
    q["hint"] = fmt::format("راهنما {}", i);
    questions.push_back(q);
  }
  return nlohmann::ordered_json{{"version", 1}, {"questions", questions}};
}

inline std::string RightOption(std::int64_t questionId) {
  return fmt::format("گزینه {}-{}", questionId, questionId % 4);
}
inline std::string WrongOption(std::int64_t questionId) {
  return fmt::format("گزینه {}-{}", questionId, (questionId + 1) % 4);
}
inline std::string HintOf(std::int64_t questionId) { return fmt::format("راهنما {}", questionId); }
inline int DifficultyOf(std::int64_t questionId) { return 1 + static_cast<int>(questionId % 3); }

inline std::filesystem::path WriteFixtureBank(const std::filesystem::path& dir, int count = 120) {
  auto file = dir / "questions.json";
  std::ofstream(file) << FixtureBankJson(count).dump(2);
  return file;
}

}  // namespace tarkamon::server::testing
