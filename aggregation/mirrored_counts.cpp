#include "mirrored_counts.hpp"

#include <algorithm>

#include "working_memory.hpp"

namespace coarsen {

namespace {

// Given rows of at most this many entries are scanned, not looked up.
constexpr int32_t scannedRowLength = 8;

// Slots of the table of pairs: 16,384 (192 KB, within a core's second-level
// cache; 4,096 missed often enough on the power-law graph of 10^6 nodes at
// maxSize 8 to cost 0.4% more instructions in all), or fewer, a power of
// two no more than nnz / 8, so that the table takes at most 1.5 bytes an
// entry of the graph.
size_t pairSlotsFor(int32_t nnz) { return slotsWithin(static_cast<size_t>(nnz) / 8, 16384); }

// The table's slot for the pair low < high, the table made on first use.
PairCounts::Pair& slotOf(PairCounts& pairs, int32_t nnz, int32_t low, int32_t high) {
    if (pairs.slots.empty()) {
        pairs.slots.resize(pairSlotsFor(nnz));
    }
    const uint32_t hash =
        static_cast<uint32_t>(low) * 2654435761u ^ static_cast<uint32_t>(high) * 2246822519u;
    return pairs.slots[(hash >> 16) & (pairs.slots.size() - 1)];
}

}  // namespace

int64_t countListedFromMirrors(const RowStartMatrix& graph, RowSpan span, int32_t node,
                               const int32_t* given, int32_t givenCount, PairCounts& pairs,
                               int64_t& work) {
    const int64_t own = rowLength(span);
    if (givenCount >= own) {
        return -1;
    }
    // The counting gives up, leaving it to the scan of node's row, once it
    // has cost as much: at most about twice that scan in all.
    int64_t spent = 0;
    int64_t count = 0;
    for (int32_t k = 0; k < givenCount; ++k) {
        if (spent >= own) {
            work += spent;
            return -1;
        }
        const int32_t other = given[k];
        const RowSpan otherSpan = rowSpan(graph, other);
        const int32_t length = rowLength(otherSpan);
        if (length <= scannedRowLength) {
            count += timesListed(graph, otherSpan, node);
            spent += length + 1;
            continue;
        }
        const int32_t low = std::min(node, other);
        const int32_t high = std::max(node, other);
        PairCounts::Pair& pair = slotOf(pairs, graph.nnz, low, high);
        if (pair.low != low || pair.high != high) {
            const bool ownShorter = own < length;
            pair = {
                low, high,
                ownShorter ? timesListed(graph, span, other) : timesListed(graph, otherSpan, node)};
            spent += ownShorter ? own : length;
        }
        count += pair.count;
        spent += 1;
    }
    work += spent;
    return count;
}

}  // namespace coarsen
