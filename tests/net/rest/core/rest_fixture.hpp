// A scripted loopback server, an engine on a virtual clock, a log capture and a clean session store for tests of
// the REST layer. Await runs frames (with short real sleeps, for the socket) until the task is done.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/async/task.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "support/engine_harness.hpp"
#include "support/http_script_server.hpp"

namespace rest_testing {

class RestFixture : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness;
  testing_support::HttpScriptServer server;
  engine::log::CaptureSink log;

  void SetUp() override {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    Tarkamon::TarkamonClient::Reset();
    Tarkamon::TarkamonClient::SetBaseUrl(server.BaseUrl());
  }
  void TearDown() override {
    Tarkamon::TarkamonClient::Reset();
    engine::settings::Install(nullptr);
  }

  template <class T>
  bool RunToEnd(engine::Task<T>& task, int maxFrames = 3000) {
    return harness.RunUntil([&] { return task.Done(); }, maxFrames, -1, 2);
  }

  template <class T>
  T Await(engine::Task<T> task) {
    if (!RunToEnd(task)) throw std::runtime_error("task did not finish");
    return task.Result();
  }

  template <class T>
  std::exception_ptr AwaitFailure(engine::Task<T> task) {
    if (!RunToEnd(task)) return std::make_exception_ptr(std::runtime_error("task did not finish"));
    return task.Exception();
  }
};

// The exception as E; nullopt when it is none or of another type.
template <class E>
std::optional<E> As(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const E& e) {
    return e;
  } catch (...) {
  }
  return std::nullopt;
}

// The exception's text; "<none>" without one.
inline std::string What(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "<not a std::exception>";
  }
  return "<none>";
}

}  // namespace rest_testing
