// Large pages for the heap: contents stay as they were, and where the kernel gathers the pages
// the heap is then counted in large pages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/HugePages.h"

namespace sk {
namespace {

// Kilobytes of the heap mapping held in large pages, from the kernel's per-mapping counts.
long heap_huge_kb() {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool in_heap = false;
    long kb = 0;
    while (std::getline(in, line)) {
        // A mapping's header line starts with its address range; its counts follow.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos && line.find(':') > line.find(' ')) {
            in_heap = line.find("[heap]") != std::string::npos;
        } else if (in_heap && line.rfind("AnonHugePages:", 0) == 0) {
            kb += std::stol(line.substr(14));
        }
    }
    return kb;
}

// Many small blocks, as a scene's objects are, each with its own pattern.
struct Blocks {
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks;
    explicit Blocks(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            blocks.emplace_back(new std::uint64_t[16]);
            for (std::size_t k = 0; k < 16; ++k) blocks.back()[k] = i * 31 + k;
        }
    }
    bool intact() const {
        for (std::size_t i = 0; i < blocks.size(); ++i)
            for (std::size_t k = 0; k < 16; ++k)
                if (blocks[i][k] != i * 31 + k) return false;
        return true;
    }
};

TEST(HugePages, TheHeapKeepsItsContentsAndMovesToLargePagesWhereTheKernelAllows) {
    const Blocks blocks(200000);  // about 28 MB of small blocks
    const bool gathered = back_heap_with_huge_pages();
    EXPECT_TRUE(blocks.intact());
    // Asking again, with the heap already gathered, changes nothing either.
    back_heap_with_huge_pages();
    EXPECT_TRUE(blocks.intact());
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps the blocks outside the heap mapping";
#endif
    if (!gathered) GTEST_SKIP() << "this kernel or machine gives no large pages on request";
    EXPECT_GE(heap_huge_kb(), 2048);
}

}  // namespace
}  // namespace sk
