// A working copy of a hierarchy whose column offsets and row indices are
// 32-bit integers, for a caller that reads the hierarchy many times.
//
// Octave's sparse arrays (and MATLAB's default array-dimension API) keep
// offsets and rows in 64 bits: with the 8-byte value, 16 bytes an entry.
// The smoothing sweeps and products of a cycle stream every level's arrays
// from memory, so in 32 bits they read a quarter fewer bytes. Only the index
// width changes: every sum, and so every result, is the same bits.
#pragma once

#include <cstdint>
#include <vector>

#include "multilevel_cycle.hpp"
#include "working_memory.hpp"

namespace coarsen {

/// True when every matrix of `levels` (operators, transposes, prolongations,
/// the coarsest level's factors) holds at most 2^31 - 1 entries, so that
/// every offset and row fits in int32_t (the orders always do).
template <typename Index>
bool fitsNarrowIndices(const std::vector<CycleLevel<Index>>& levels);

/// The levels of `levels` with their offsets and rows copied to 32 bits,
/// values and everything else still read in place (so `levels`' arrays
/// must outlive it). Requires fitsNarrowIndices(levels). Throws
/// std::bad_alloc; what it took is freed on every path.
class NarrowLevels {
  public:
    template <typename Index>
    explicit NarrowLevels(const std::vector<CycleLevel<Index>>& levels);

    const std::vector<CycleLevel<int32_t>>& levels() const { return levels_; }

  private:
    template <typename Index>
    void narrow(const Index* columnStart, const Index* rowIndex, int32_t columns,
                const int32_t*& narrowStart, const int32_t*& narrowRows);

    std::vector<WorkingVector<int32_t>> arrays_;
    std::vector<CycleLevel<int32_t>> levels_;
};

}  // namespace coarsen
