// The hierarchy struct H of amgSetup, made for the multilevel gateways'
// tests from a test hierarchy: a 1 x L struct array of levels with the
// fields the gateways read.
#pragma once

#include <algorithm>
#include <string>

#include "cycle_hierarchies.hpp"
#include "gateway_arguments.hpp"
#include "standin_host.hpp"

namespace coarsen::testing {

// A 0 x 0 double, put in the fields that do not apply to a level, so that every level of the
// struct array has a value in each field.
inline mxArray* empty() { return standin::makeArray(mxDOUBLE_CLASS, {0, 0}); }

inline mxArray* optionsArgument(const std::string& cycle, const reference::HierarchyLevel& level) {
    mxArray* options = standin::makeStruct({1, 1}, {"cycle", "smoother", "sweeps"});
    standin::setField(options, 0, "cycle", standin::makeString(cycle));
    standin::setField(options, 0, "smoother",
                      standin::makeString(level.l1Jacobi ? "l1jacobi" : "gs"));
    standin::setField(options, 0, "sweeps", standin::makeScalar(level.sweeps));
    return options;
}

// The kind of the level decides which fields the struct has: 'd' gives a dense inverse, 'c' a
// Cholesky factor with its transpose, and any other letter falls through to LU.
inline mxArray* solverArgument(const TestHierarchy<size_t>& h, size_t k) {
    const reference::HierarchyLevel& level = h.plain[k];
    if (level.kind == 'd') {
        mxArray* solver = standin::makeStruct({1, 1}, {"kind", "inverse"});
        standin::setField(solver, 0, "kind", standin::makeString("dense"));
        mxArray* inverse =
            standin::makeArray(mxDOUBLE_CLASS, {size_t(level.a.n), size_t(level.a.n)});
        // Copied in the order in which it is stored, so level.inverse must already be column by
        // column, as host arrays are, and hold no more than n * n values.
        std::copy(level.inverse.begin(), level.inverse.end(), mxGetPr(inverse));
        standin::setField(solver, 0, "inverse", inverse);
        return solver;
    }
    const bool cholesky = level.kind == 'c';
    mxArray* solver = cholesky ? standin::makeStruct({1, 1}, {"kind", "R", "Rt", "q"})
                               : standin::makeStruct({1, 1}, {"kind", "L", "U", "p", "q"});
    standin::setField(solver, 0, "kind", standin::makeString(cholesky ? "cholesky" : "lu"));
    // The test hierarchy keeps one upper and one lower factor per level, whichever the
    // factorisation; only the field names differ, R and Rt or U and L.
    standin::setField(solver, 0, cholesky ? "R" : "U", sparseArgument(h.upper[k]));
    standin::setField(solver, 0, cholesky ? "Rt" : "L", sparseArgument(h.lower[k]));
    standin::setField(solver, 0, "q", standin::makeDoubles(level.q));
    // Only the LU struct was made with a field p; the Cholesky one has the single permutation q.
    if (!cholesky) {
        standin::setField(solver, 0, "p", standin::makeDoubles(level.p));
    }
    return solver;
}

// Takes its dimensions from the level, n rows by coarseSize columns, and only the compressed
// arrays from the prolongation.
inline mxArray* prolongationArgument(const TestHierarchy<size_t>& h, size_t k) {
    const TestProlongation<size_t>& p = h.prolongation[k];
    return standin::makeSparse({size_t(h.plain[k].a.n), size_t(h.plain[k].coarseSize),
                                p.columnStart, p.rowIndex, p.value});
}

/// H as amgSetup makes it, its levels as a 1 x L struct array.
inline mxArray* hierarchyArgument(const TestHierarchy<size_t>& h, const std::string& cycle = "K") {
    mxArray* array = standin::makeStruct(
        {1, h.plain.size()},
        {"A", "aggregate", "coarseSize", "prolongation", "transposed", "solver", "options"});
    // The index k means the same level in all the lists of h: plain supplies the flags and sizes,
    // the other lists the sparse matrices.
    for (size_t k = 0; k < h.plain.size(); ++k) {
        const reference::HierarchyLevel& level = h.plain[k];
        standin::setField(array, k, "A", sparseArgument(h.a[k]));
        standin::setField(array, k, "aggregate",
                          level.coarsest ? empty() : standin::makeDoubles(level.aggregate, true));
        standin::setField(array, k, "coarseSize", standin::makeScalar(level.coarseSize));
        standin::setField(array, k, "prolongation",
                          level.hasProlongation ? prolongationArgument(h, k) : empty());
        standin::setField(array, k, "transposed",
                          level.hasTransposed ? sparseArgument(h.transposed[k]) : empty());
        // The counterpart of the aggregate field: the coarsest level has a solver and an empty
        // aggregate, and every other level the reverse.
        standin::setField(array, k, "solver", level.coarsest ? solverArgument(h, k) : empty());
        standin::setField(array, k, "options", optionsArgument(cycle, level));
    }
    return array;
}

}  // namespace coarsen::testing
