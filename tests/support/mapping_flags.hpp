// The kernel's flags of the memory mapping that holds an address, from
// /proc/self/smaps (Linux): for tests of hints such as the huge-page offer.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace coarsen {
namespace testing {

/// The mapping's "VmFlags:" line (" hg": offered as huge pages), or "" when
/// no mapping holds the address or the system has no /proc/self/smaps.
inline std::string mappingFlags(uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0;
        uintptr_t to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

/// Whether every huge page of `pageBytes` starting in [begin, end) lies in
/// a mapping the kernel marks as offered as huge pages (" hg").
inline bool offeredAsHugePages(uintptr_t begin, uintptr_t end, uintptr_t pageBytes) {
    for (uintptr_t page = begin; page < end; page += pageBytes) {
        if (mappingFlags(page).find(" hg") == std::string::npos) {
            return false;
        }
    }
    return true;
}

/// Whether the kernel offers transparent huge pages at all.
inline bool kernelHasHugePages() {
    return static_cast<bool>(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"));
}

}  // namespace testing
}  // namespace coarsen
