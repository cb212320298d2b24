// Running sums over many slots, of which one pass touches only a few: the
// coarse rows of one column of a Galerkin product, the columns of one row of
// a conversion. Each slot remembers the pass that last touched it, so that
// nothing is cleared between passes: the first entry a slot receives in a
// pass starts its sum, every later one in that pass is added to it, left to
// right; the touched slots are listed in order of first touch.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "working_memory.hpp"

namespace coarsen {

/// One pass of a SparseAccumulator, as its hot loop adds to it. The arrays
/// are held as plain pointers in this local record, which the compiler
/// keeps in registers; reached through the vectors instead, they would be
/// loaded again after every push onto `touched`.
struct AccumulatorPass {
    int32_t* lastPass;                ///< per slot: the pass that last touched it
    double* sum;                      ///< per slot: its sum in that pass
    WorkingVector<int32_t>* touched;  ///< the slots this pass touched, first touch first
    int32_t pass;                     ///< this pass's number, 1 or more

    /// Adds `entry` to the sum of `slot`; the slot's first entry in this
    /// pass starts the sum.
    void add(int32_t slot, double entry) const {
        if (lastPass[slot] != pass) {
            lastPass[slot] = pass;
            sum[slot] = entry;
            touched->push_back(slot);
        } else {
            sum[slot] += entry;
        }
    }
};

struct SparseAccumulator {
    /// lastPass of a slot no pass has touched; passes are numbered from 1.
    static constexpr int32_t noPass = 0;

    WorkingVector<int32_t> lastPass;  ///< per slot: the pass that last touched it, or noPass
    WorkingVector<double> sum;        ///< per slot: its sum in the pass lastPass names
    WorkingVector<int32_t> touched;   ///< the slots the current pass touched, first touch first

    /// Room for `slots` slots (sums undefined) and `touches` touched slots
    /// in a pass; every slot untouched.
    void reserve(size_t slots, size_t touches) {
        lastPass.resize(slots);
        sum.resize(slots);
        touched.clear();
        touched.reserve(touches);
        forgetPasses();
    }
    /// Every slot untouched again, for a new walk whose passes count from 1.
    void forgetPasses() { std::fill(lastPass.begin(), lastPass.end(), noPass); }
    /// Starts pass `pass` (1 or more, rising within a walk): no slot listed
    /// as touched yet.
    AccumulatorPass startPass(int32_t pass) {
        touched.clear();
        return {lastPass.data(), sum.data(), &touched, pass};
    }
    /// Sorts the slots the current pass touched ascending: by insertion when
    /// they are few (a column of a sparse product holds a handful), else by
    /// std::sort. The sums are not changed.
    void sortTouched() {
        constexpr size_t fewSlots = 24;
        int32_t* slots = touched.data();
        const size_t count = touched.size();
        if (count > fewSlots) {
            std::sort(slots, slots + count);
            return;
        }
        for (size_t k = 1; k < count; ++k) {
            const int32_t slot = slots[k];
            size_t place = k;
            for (; place > 0 && slots[place - 1] > slot; --place) {
                slots[place] = slots[place - 1];
            }
            slots[place] = slot;
        }
    }
};

}  // namespace coarsen
