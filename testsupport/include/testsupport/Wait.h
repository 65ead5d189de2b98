#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace lumeshot::test {

// Polls the condition until it holds or the time-out passes; returns its
// last value. For tests that wait on another thread or process.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace lumeshot::test
