// The few entries of a long row that can still act in a search, kept while
// they stay the same.
//
// On graphs with hubs the search meets the same hub row again and again
// with little room left (its next node can only close, or it can only close
// itself), where all that can act is an entry to the seed or to a region
// node near the seed's neighbours: on the power-law graph of 10^6 nodes at
// maxSize 8, 70,000 such scans of 51 million entries, of which about two a
// row can act. The row's labels that decide it change only where the search
// marks or clears the region (a new seed, a renewal of the distances), and
// where a node enters or leaves the path; so the row's entries are sifted
// once per such period (a generation), keeping every entry to the seed or to
// a node whose label could pass the scan's test, or that is on the path and
// may leave it with such a label, and later scans of the row read only
// those, in the row's order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "row_start_matrix.hpp"

namespace coarsen {

/// Rows longer than this are sifted; shorter ones are scanned as they are.
constexpr int32_t siftedRowLength = 64;

/// Whether the row of `span` is longer than siftedRowLength (an empty span
/// has last < first).
inline bool isSiftedRow(RowSpan span) { return span.last - span.first >= siftedRowLength; }

/// One sifted row: the indices of its kept entries, ascending, or none kept
/// (count noneKept) where more than capacity would be, and the row is then
/// scanned whole.
struct SiftedRow {
    static constexpr int32_t capacity = 32;
    static constexpr int32_t noneKept = -1;
    uint64_t generation = 0;  ///< 0: holds no row
    int32_t node = 0;
    int32_t scan = 0;  ///< which of the search's scans sifted it (their tests differ)
    int32_t count = 0;
    std::array<int32_t, capacity> entry{};
};

/// A small table of sifted rows, indexed by node and scan; a row sifted again
/// overwrites what its slot held. generation counts the periods in which
/// the labels that decide the sifting stay the same: a row sifted in an
/// earlier one is sifted again.
struct SiftedRows {
    std::vector<SiftedRow> slots;  ///< at least one
    uint64_t generation = 1;

    /// Every row sifted so far goes stale.
    void nextGeneration() { ++generation; }
};

/// A table of `slotCount` slots (at least one).
inline SiftedRows createSiftedRows(size_t slotCount) {
    SiftedRows rows;
    rows.slots.resize(slotCount);
    return rows;
}

/// The sifted row of `node` for scan `scan` in the present generation:
/// found in the table, or sifted now from `span` (the node's row), keeping
/// the entries e for which keeps(e) holds. The returned row is valid until
/// the next call.
template <typename Keeps>
const SiftedRow& siftedRow(SiftedRows& rows, const int32_t node, const int32_t scan,
                           const RowSpan span, Keeps keeps) {
    // The hash's top bits pick the slot: the two scans of a node land in
    // different slots of any table of two or more.
    const uint32_t hash =
        (static_cast<uint32_t>(node) * 2u + static_cast<uint32_t>(scan)) * 2654435761u;
    SiftedRow& row =
        rows.slots[static_cast<size_t>((static_cast<uint64_t>(hash) * rows.slots.size()) >> 32)];
    if (row.generation == rows.generation && row.node == node && row.scan == scan) {
        return row;
    }
    row.generation = rows.generation;
    row.node = node;
    row.scan = scan;
    row.count = 0;
    for (int32_t e = span.first; e <= span.last; ++e) {
        if (keeps(e)) {
            if (row.count == SiftedRow::capacity) {
                row.count = SiftedRow::noneKept;
                break;
            }
            row.entry[static_cast<size_t>(row.count++)] = e;
        }
    }
    return row;
}

}  // namespace coarsen
