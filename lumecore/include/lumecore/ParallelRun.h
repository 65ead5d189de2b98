#pragma once

#include <cstddef>
#include <functional>

namespace lumecore {

// Runs work(0) to work(count - 1) on at most maxParallel threads at a time;
// each thread takes the next index as soon as it is free, so one slow index
// holds only its own thread. Returns when every index is done.
void RunParallel(std::size_t count, std::size_t maxParallel, const std::function<void(std::size_t index)>& work);

}  // namespace lumecore
