// Shared pieces of the async tests: a type that counts its live instances (a coroutine frame holding one is alive
// exactly while the count includes it) and a bare component to own routines.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/component.hpp"

namespace async_test {

struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

class Host : public engine::Component {};

// Every test starts and ends with no counted instance alive.
class AsyncTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Counted::alive, 0); }
  void TearDown() override { EXPECT_EQ(Counted::alive, 0) << "a coroutine frame outlived its test"; }
};

}  // namespace async_test
