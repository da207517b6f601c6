#include "platform/core/HugePages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sk {

namespace {

#if defined(__linux__)
#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older headers lack the name
#endif
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
#endif

}  // namespace

bool back_heap_with_huge_pages() {
    bool gathered = false;
#if defined(__linux__)
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]")) continue;
        unsigned long start = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx", &start, &end) != 2 || end <= start) continue;
        // Only whole large pages inside the range can be gathered.
        const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t to = end & ~(kHugePage - 1);
        if (to <= from) continue;
        // A refusal (an old kernel, large pages off, no free large page) leaves the pages as
        // they are; there is nothing to undo.
        // NOLINTNEXTLINE(performance-no-int-to-ptr): an address read from the kernel's own map
        gathered = madvise(reinterpret_cast<void*>(from), to - from, MADV_COLLAPSE) == 0;
    }
    std::fclose(maps);
#endif
    return gathered;
}

}  // namespace sk
