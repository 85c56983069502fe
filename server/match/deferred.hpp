// Blocking work (database calls) that the match strand hands away: Run(work, back) runs `work` somewhere that may
// block and then `back` on the match strand. An exception thrown by `work` is caught and handed to `back` as a
// non-null exception_ptr. InlineDeferred runs both at once, for tests of the rules.
#pragma once

#include <exception>
#include <functional>

namespace tarkamon::server::match {

class Deferred {
 public:
  virtual ~Deferred() = default;
  virtual void Run(std::function<void()> work, std::function<void(std::exception_ptr)> back) = 0;
};

class InlineDeferred final : public Deferred {
 public:
  void Run(std::function<void()> work, std::function<void(std::exception_ptr)> back) override {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    back(error);
  }
};

}  // namespace tarkamon::server::match
