#include "app/shutdown_signal.hpp"

#include <atomic>
#include <csignal>

namespace Tarkamon::app {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

extern "C" void OnShutdownSignal(int signal) { received.store(signal, std::memory_order_relaxed); }

}  // namespace

void InstallShutdownSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnShutdownSignal;
  sigemptyset(&action.sa_mask);
  // A second signal of the same kind ends the process at once, should the orderly shutdown hang.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool ShutdownSignalled() { return received.load(std::memory_order_relaxed) != 0; }
int ShutdownSignal() { return received.load(std::memory_order_relaxed); }

}  // namespace Tarkamon::app
