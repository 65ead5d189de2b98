#pragma once

#include <string>
#include <vector>

namespace lumeshot {

// A large photo fills a few buffers of hundreds of megabytes. Where the
// kernel gives transparent huge pages only to memory that asks for them (its
// usual "madvise" setting), glibc's malloc asks only when its tunable says
// so, and filling the buffers with 4 KiB pages is then mostly page faults
// (a third of Optimize's time for a 20-megapixel photo). This starts the
// program again in place with the tunable set; it returns when the tunable
// is already set, when huge pages would change nothing, or when the program
// cannot be started again (it then goes on as it is). arguments are the
// program's own, after its name.
void RestartWithHugePages(const std::vector<std::string>& arguments);

}  // namespace lumeshot
