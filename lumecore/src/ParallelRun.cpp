/*
 * Calls work once for each index below count, on min(count, max(maxParallel, 1)) threads that take
 * indices from one atomic counter. All threads are joined before it returns, and a count of zero
 * starts no thread.
 */
#include "lumecore/ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lumecore {

void RunParallel(std::size_t count, std::size_t maxParallel, const std::function<void(std::size_t index)>& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t index; (index = next++) < count;) work(index);
    };
    std::vector<std::thread> threads(std::min(count, std::max<std::size_t>(maxParallel, 1)));
    for (std::thread& thread : threads) thread = std::thread(worker);
    for (std::thread& thread : threads) thread.join();
}

}  // namespace lumecore
