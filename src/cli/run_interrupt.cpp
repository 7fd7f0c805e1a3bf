#include "cli/run_interrupt.h"

#include <atomic>
#include <csignal>

namespace proseloom {

namespace {

// Lock-free, so setting it is safe inside a signal handler.
std::atomic<bool> interruptFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { interruptFlag.store(true, std::memory_order_relaxed); }

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C takes the default action
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return interruptFlag.load(std::memory_order_relaxed); }

void RequestInterrupt() { interruptFlag.store(true, std::memory_order_relaxed); }

void ResetInterrupt() { interruptFlag.store(false, std::memory_order_relaxed); }

}  // namespace proseloom
