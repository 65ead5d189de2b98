#pragma once

namespace lumeimaging {

// The processors this process may run on (its affinity mask, as taskset or
// a container sets it), at least 1; thread pools are sized from it, since
// more threads than that only wait for each other.
int UsableCpus();

}  // namespace lumeimaging
