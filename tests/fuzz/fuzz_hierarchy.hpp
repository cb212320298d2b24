// Hierarchies for the fuzzers of the multilevel gateways: one to three
// small levels of any values (the coarse operators need not be Galerkin
// products, nor the factors factors), aggregates or prolongation matrices,
// each coarsest solve, as the struct H
// of amgSetup and as the plain references' levels; and one fault put in.
#pragma once

#include <numeric>
#include <string>
#include <vector>

#include "cycle_reference.hpp"
#include "fuzz_sparse.hpp"

namespace coarsen::fuzzing {

using coarsen::reference::HierarchyLevel;

// Shuffles 1..n, the 1-based numbers that the solver's p and q hold as doubles. Step k swaps the
// last open place with one at or before it, so no number is lost or doubled. With n = 3 and draws
// 0 and 0, 1 2 3 becomes 3 2 1 and then 2 3 1. For n of 0 or 1 nothing is drawn.
inline std::vector<double> fuzzPermutation(FuzzedDataProvider& data, size_t n) {
    std::vector<double> order(n);
    std::iota(order.begin(), order.end(), 1.0);
    for (size_t k = n; k > 1; --k) {
        std::swap(order[k - 1], order[data.ConsumeIntegralInRange<size_t>(0, k - 1)]);
    }
    return order;
}

// A triangle of random places, its diagonal stored with a chance of 3 in 4.
inline standin::SparseContents fuzzTriangle(FuzzedDataProvider& data, size_t n, bool upper) {
    // Compressed columns: columnStart opens with 0 and gains one offset per column, n + 1 in all,
    // and the inner loop's order keeps the rows of a column ascending.
    standin::SparseContents a{n, n, {0}, {}, {}};
    for (size_t j = 0; j < n; ++j) {
        for (size_t i = 0; i < n; ++i) {
            const bool inside = upper ? i <= j : i >= j;
            // The draw is 0..3, so a place off the diagonal is stored with a chance of 1 in 4.
            // Places outside the triangle draw nothing, because && stops first.
            if (inside && data.ConsumeIntegralInRange<int>(0, 3) < (i == j ? 3 : 1)) {
                a.rowIndex.push_back(i);
                a.value.push_back(fuzzValue(data));
            }
        }
        a.columnStart.push_back(a.rowIndex.size());
    }
    return a;
}

// The 0 x 0 value given to fields that do not apply to a level, such as the solver of a level that
// is not the coarsest.
inline mxArray* emptyArray() { return standin::makeArray(mxDOUBLE_CLASS, {0, 0}); }

// Both 0.0 and -0.0 count as unusable, while a NaN compares unequal to 0 and passes. A matrix of
// order 0 is usable.
inline bool hasUsableDiagonal(const coarsen::reference::DenseMatrix& a) {
    for (int32_t i = 0; i < a.n; ++i) {
        if (a.value[a.at(i, i)] == 0.0) {
            return false;
        }
    }
    return true;
}

/// A hierarchy in both forms; the caller owns `array`.
struct FuzzedHierarchy {
    mxArray* array = nullptr;
    // plain[k] mirrors H(k + 1). damageHierarchy changes the array alone, so the two agree only
    // while no fault is in.
    std::vector<HierarchyLevel> plain;
    size_t firstOrder = 0;    ///< the order of H(1).A
    const char* cycle = "V";  ///< H(k).options.cycle
};

// Draws each value once and writes it to both forms, which is what lets a caller compare the
// gateway's result with the plain one. The levels are built from the finest down, and n carries
// the coarse order of one level to the next.
inline FuzzedHierarchy fuzzHierarchy(FuzzedDataProvider& data) {
    const size_t levelCount = data.ConsumeIntegralInRange<size_t>(1, 3);
    static const char* const cycles[] = {"V", "K", "W", "k"};
    // One name is written to the options of all levels. The lower-case "k" is there to test that
    // case is ignored; the callers pass the upper-case letter to the plain version.
    const char* cycle = data.PickValueInArray(cycles);
    std::vector<HierarchyLevel> plain(levelCount);
    // No level sets "prolongation" unless it has one (a field without a
    // value, as in a hierarchy saved before the field existed).
    mxArray* H = standin::makeStruct(
        {1, levelCount},
        {"A", "aggregate", "coarseSize", "prolongation", "transposed", "solver", "options"});
    size_t n = data.ConsumeIntegralInRange<size_t>(0, 6);
    // Kept now because n shrinks level by level in the loop, while the callers need the order of
    // H(1).A to size their vectors.
    const size_t first = n;
    for (size_t k = 0; k < levelCount; ++k) {
        HierarchyLevel& level = plain[k];
        const standin::SparseContents a = fuzzColumns(data, n, 3);
        level.a = denseOf(a);
        standin::setField(H, k, "A", standin::makeSparse(a));
        level.hasTransposed = data.ConsumeBool();
        if (level.hasTransposed) {
            // Drawn independently of A, so in general it is not A's transpose. Code that reads the
            // wrong one of the two is then likely to give other values.
            const standin::SparseContents t = fuzzColumns(data, n, 3);
            level.transposed = denseOf(t);
            standin::setField(H, k, "transposed", standin::makeSparse(t));
        } else {
            standin::setField(H, k, "transposed", emptyArray());
        }
        level.l1Jacobi = data.ConsumeBool();
        level.sweeps = data.ConsumeIntegralInRange<int32_t>(0, 2);
        mxArray* options = standin::makeStruct({1, 1}, {"cycle", "smoother", "sweeps"});
        standin::setField(options, 0, "cycle", standin::makeString(cycle));
        standin::setField(options, 0, "smoother",
                          standin::makeString(level.l1Jacobi ? "l1jacobi" : "gs"));
        standin::setField(options, 0, "sweeps", standin::makeScalar(level.sweeps));
        standin::setField(H, k, "options", options);
        if (k + 1 < levelCount) {
            // At least one aggregate when there are nodes, and 0 when there are none, since a
            // range of 1 to 0 would be invalid. With n = 5 and nc = 3, the labels lie in 1..3 and
            // the next level has order 3. Some aggregates may get no node.
            const size_t nc = n == 0 ? 0 : data.ConsumeIntegralInRange<size_t>(1, n);
            for (size_t i = 0; i < n; ++i) {
                level.aggregate.push_back(
                    static_cast<double>(data.ConsumeIntegralInRange<size_t>(1, nc)));
            }
            level.coarseSize = static_cast<int32_t>(nc);
            // Set even when a prolongation follows below, so a level can carry both and the
            // reading has to choose.
            standin::setField(H, k, "aggregate", standin::makeDoubles(level.aggregate, true));
            standin::setField(H, k, "coarseSize", standin::makeScalar(static_cast<double>(nc)));
            standin::setField(H, k, "solver", emptyArray());
            if (data.ConsumeBool()) {  // a prolongation matrix instead of the aggregates
                standin::SparseContents p{n, nc, {0}, {}, {}};
                level.hasProlongation = true;
                // Dense and column by column: row i of column j is at j * n + i, so with n = 4,
                // row 1 of column 2 is place 9. The stored flags tell a stored zero from an empty
                // place, which the value alone cannot.
                level.prolongation.assign(n * nc, 0.0);
                level.prolongationStored.assign(n * nc, 0);
                for (size_t j = 0; j < nc; ++j) {
                    for (size_t i = 0; i < n; ++i) {
                        if (data.ConsumeIntegralInRange<int>(0, 2) == 0) {
                            p.rowIndex.push_back(i);
                            p.value.push_back(fuzzValue(data));
                            level.prolongation[j * n + i] = p.value.back();
                            level.prolongationStored[j * n + i] = 1;
                        }
                    }
                    p.columnStart.push_back(p.rowIndex.size());
                }
                standin::setField(H, k, "prolongation", standin::makeSparse(p));
            }
            // The next level works on the coarse order. The rest of the loop body is for the last
            // level alone.
            n = nc;
            continue;
        }
        level.coarsest = true;
        standin::setField(H, k, "aggregate", emptyArray());
        standin::setField(H, k, "coarseSize", standin::makeScalar(0));
        static const char kinds[] = {'c', 'd', 'l'};
        // The letters stand for the kinds written below: c for "cholesky", d for "dense" and l for
        // "lu".
        level.kind = data.PickValueInArray(kinds);
        mxArray* solver;
        if (level.kind == 'd') {
            solver = standin::makeStruct({1, 1}, {"kind", "inverse"});
            standin::setField(solver, 0, "kind", standin::makeString("dense"));
            mxArray* inverse = standin::makeArray(mxDOUBLE_CLASS, {n, n});
            // Both sides hold the inverse in the same linear order, so no index has to be
            // converted.
            for (size_t e = 0; e < n * n; ++e) {
                level.inverse.push_back(fuzzValue(data));
                mxGetPr(inverse)[e] = level.inverse.back();
            }
            standin::setField(solver, 0, "inverse", inverse);
        } else {
            // The two factored kinds share their code: the upper triangle goes to R or U, the
            // lower one to Rt or L. Just "lu" has a row permutation p.
            const bool cholesky = level.kind == 'c';
            solver = cholesky ? standin::makeStruct({1, 1}, {"kind", "R", "Rt", "q"})
                              : standin::makeStruct({1, 1}, {"kind", "L", "U", "p", "q"});
            standin::setField(solver, 0, "kind", standin::makeString(cholesky ? "cholesky" : "lu"));
            // The triangles are drawn separately, so Rt is not in general the transpose of R, and
            // the plain version must be given both.
            const standin::SparseContents upper = fuzzTriangle(data, n, true);
            const standin::SparseContents lower = fuzzTriangle(data, n, false);
            level.upper = denseOf(upper);
            level.lower = denseOf(lower);
            standin::setField(solver, 0, cholesky ? "R" : "U", standin::makeSparse(upper));
            standin::setField(solver, 0, cholesky ? "Rt" : "L", standin::makeSparse(lower));
            level.q = fuzzPermutation(data, n);
            standin::setField(solver, 0, "q", standin::makeDoubles(level.q));
            if (!cholesky) {
                level.p = fuzzPermutation(data, n);
                standin::setField(solver, 0, "p", standin::makeDoubles(level.p));
            }
        }
        standin::setField(H, k, "solver", solver);
    }
    return {H, plain, first, cycle};
}

/// Which fault damageHierarchy put in.
struct HierarchyFault {
    bool damaged = false;          ///< a fault that no valid reading lets pass
    size_t level = 0;              ///< 0-based
    bool operatorResized = false;  ///< H(level).A one order larger
    bool transposedSet = false;    ///< H(level).transposed a full vector
};

/// One fault of the hierarchy, or none.
inline HierarchyFault damageHierarchy(FuzzedDataProvider& data, mxArray* H,
                                      const std::vector<HierarchyLevel>& plain) {
    // One fault of the hierarchy, each one that no valid reading lets pass.
    const size_t k = data.ConsumeIntegralInRange<size_t>(0, plain.size() - 1);
    const HierarchyLevel& level = plain[k];
    const size_t order = static_cast<size_t>(level.a.n);
    // Damage is assumed first; a case that finds nothing to spoil at this level takes it back.
    HierarchyFault fault;
    fault.damaged = true;
    fault.level = k;
    // Cases 0 to 6 each try one fault. The draws 7 to 15, nine of the sixteen, reach the default
    // and leave the hierarchy as built.
    switch (data.ConsumeIntegralInRange<int>(0, 15)) {
        case 0:
            fault.operatorResized = true;
            // A valid but empty matrix of the wrong order: for order 3 it is 4 x 4 with five
            // offsets, all 0. The callers expect badSize for this at level 0 and badHierarchy
            // further down.
            standin::setField(
                H, k, "A",
                standin::makeSparse(
                    {order + 1, order + 1, std::vector<size_t>(order + 2, 0), {}, {}}));
            break;
        case 1:
            fault.transposedSet = true;
            // A full vector where a sparse matrix or an empty array belongs.
            standin::setField(H, k, "transposed", standin::makeDoubles({1, 2}));
            break;
        case 2:
            standin::setField(mxGetField(H, k, "options"), 0, "smoother",
                              standin::makeString("sor"));
            break;
        case 3:
            // A count of sweeps that is not a whole number.
            standin::setField(mxGetField(H, k, "options"), 0, "sweeps", standin::makeScalar(0.5));
            break;
        case 4:
            if (level.coarsest) {
                standin::setField(H, k, "solver", emptyArray());
            } else if (order > 0) {
                static const double outside[] = {0.0, -1.0, 1.5};
                // Overwrites the first label in place, which is why order must be above 0. Valid
                // labels are whole numbers in 1..coarseSize, so with coarseSize 3 the values 4, 0,
                // -1 and 1.5 all fall outside.
                mxGetPr(mxGetField(H, k, "aggregate"))[0] =
                    data.ConsumeBool() ? level.coarseSize + 1.0 : data.PickValueInArray(outside);
            } else {
                fault.damaged = false;
            }
            break;
        case 5:
            if (level.coarsest && level.kind != 'd' && order >= 2) {
                double* q = mxGetPr(mxGetField(mxGetField(H, k, "solver"), 0, "q"));
                // Repeats an element, so q is no longer a permutation: 2 3 1 becomes 2 2 1. This
                // needs two elements and a factored kind; other coarsest solvers get an unknown
                // kind instead.
                q[1] = q[0];
            } else if (level.coarsest) {
                standin::setField(mxGetField(H, k, "solver"), 0, "kind", standin::makeString("qr"));
            } else {
                // The size now disagrees with the order of the next level's operator, which stays
                // as it was.
                standin::setField(H, k, "coarseSize", standin::makeScalar(level.coarseSize + 1.0));
            }
            break;
        case 6:
            if (!level.coarsest && order > 0) {  // one column too many
                // Replaces a prolongation already there, or adds one to a level that had none.
                // With coarseSize 3 it has 4 columns and five zero offsets.
                const size_t columns = static_cast<size_t>(level.coarseSize) + 1;
                standin::setField(
                    H, k, "prolongation",
                    standin::makeSparse(
                        {order, columns, std::vector<size_t>(columns + 1, 0), {}, {}}));
            } else {
                fault.damaged = false;
            }
            break;
        default:
            fault.damaged = false;
            break;
    }
    return fault;
}

/// Whether a Gauss-Seidel level that sweeps has a zero or missing diagonal.
inline bool hasZeroGaussSeidelDiagonal(const std::vector<HierarchyLevel>& plain) {
    bool zeroDiagonal = false;
    for (const HierarchyLevel& l : plain) {
        if (!l.coarsest && !l.l1Jacobi && l.sweeps > 0) {
            zeroDiagonal = zeroDiagonal || !hasUsableDiagonal(l.hasTransposed ? l.transposed : l.a);
        }
    }
    return zeroDiagonal;
}

}  // namespace coarsen::fuzzing
