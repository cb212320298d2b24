// The hierarchy argument H of amgSetup as the multilevel gateways read it:
// its levels' operators, aggregates (or prolongations), smoothers and the
// coarsest level's factors viewed in place, every fault named by level and field
// (Module:badHierarchy), and the cycle's shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "direct_solve.hpp"
#include "gateway.hpp"
#include "mex.h"
#include "multilevel_cycle.hpp"

namespace coarsen {

/// More levels than any hierarchy amgSetup makes (it stops at 25 by
/// default, and every level at most 0.9 of the one above), and few enough
/// that the cycle's recursion, two frames a level, stays small on the stack.
constexpr size_t mostLevels = 1000;

using HierarchyLevel = CycleLevel<mwIndex>;
using HierarchyMatrix = CompressedColumns<mwIndex>;

/// The hierarchy argument: every fault names H(level).field.
struct Hierarchy {
    // Held by reference, so the Gateway must outlive this object.
    const Gateway& gateway;
    // The host's struct array, one element per level. The methods below index it without testing
    // it, so readFirstOperator, which makes sure it is a non-empty struct array, has to run first.
    const mxArray* array;

    // `level` is 0-based and printed 1-based: level 0 and field "A" read "H(1).A must be ...". A
    // null `value` is allowed and means that nothing was found. The temporary string behind
    // c_str() lives until the whole call expression ends, long enough for failCall to format it.
    [[noreturn]] void fail(size_t level, const char* field, const char* what,
                           const mxArray* value) const {
        failCall(gateway, "badHierarchy", "H(%zu).%s must be %s, got %s", level + 1, field, what,
                 value == nullptr ? "no value" : ("a " + describeArray(value) + " array").c_str());
    }

    const mxArray* field(size_t level, const char* name) const {
        // mxGetField gives null both when the struct has no such field and when the field was left
        // unset, so both are reported alike and callers can use the result without a null test.
        // `level` must be below the number of elements.
        const mxArray* value = mxGetField(array, static_cast<mwIndex>(level), name);
        if (value == nullptr) {
            fail(level, name, "a field of the hierarchy", value);
        }
        return value;
    }

    const mxArray* subfield(size_t level, const char* name, const char* sub,
                            const char* path) const {
        const mxArray* parent = field(level, name);
        // The parent must be one struct, because the lookup below reads its element 0. A fault in
        // the parent is reported under `name`, a missing member under the full `path`, such as
        // "options.sweeps".
        if (!mxIsStruct(parent) || mxGetNumberOfElements(parent) != 1) {
            fail(level, name, "a 1x1 struct", parent);
        }
        const mxArray* value = mxGetField(parent, 0, sub);
        if (value == nullptr) {
            fail(level, path, "a field", value);
        }
        return value;
    }

    // A real sparse double matrix of order n (n < 0: any square order).
    HierarchyMatrix sparse(size_t level, const char* path, const mxArray* value, int64_t n) const {
        const bool square = mxIsSparse(value) && mxIsDouble(value) && !mxIsComplex(value) &&
                            mxGetNumberOfDimensions(value) == 2 && mxGetM(value) == mxGetN(value);
        // The limit of 2^31 - 1 makes the cast to int32_t below exact. With n >= 0 the order must
        // also match, which is what ties a level's matrices to each other and to the level above.
        if (!square || mxGetM(value) > 2147483647u ||
            (n >= 0 && mxGetM(value) != static_cast<size_t>(n))) {
            const std::string what = n >= 0 ? "a real sparse double matrix of order " +
                                                  std::to_string(static_cast<long long>(n))
                                            : std::string("a real square sparse double matrix");
            fail(level, path, what.c_str(), value);
        }
        return HierarchyMatrix{static_cast<int32_t>(mxGetM(value)), mxGetJc(value), mxGetIr(value),
                               mxGetPr(value)};
    }

    // A real sparse double matrix of `rows` x `columns` (a level's
    // prolongation).
    ProlongationColumns<mwIndex> rectangular(size_t level, const char* path, const mxArray* value,
                                             int32_t rows, int32_t columns) const {
        // Both dimensions are compared as size_t, so `rows` and `columns` must not be negative;
        // readLevels passes orders that have been checked. The message says "empty or" because an
        // empty field is skipped before this method is reached.
        if (!mxIsSparse(value) || !mxIsDouble(value) || mxIsComplex(value) ||
            mxGetNumberOfDimensions(value) != 2 || mxGetM(value) != static_cast<size_t>(rows) ||
            mxGetN(value) != static_cast<size_t>(columns)) {
            const std::string what = "empty or a real sparse double matrix of " +
                                     std::to_string(rows) + " x " + std::to_string(columns);
            fail(level, path, what.c_str(), value);
        }
        return ProlongationColumns<mwIndex>{mxGetJc(value), mxGetIr(value), mxGetPr(value)};
    }

    // A real full double array of `count` elements.
    const double* doubles(size_t level, const char* path, const mxArray* value,
                          size_t count) const {
        // A sparse double array also satisfies mxIsDouble, hence the separate sparse test. Only
        // the number of elements is compared, so a row and a column are equally good, and a caller
        // that cares about the shape must test it, as readSolver does for the inverse.
        if (!mxIsDouble(value) || mxIsComplex(value) || mxIsSparse(value) ||
            mxGetNumberOfElements(value) != count) {
            const std::string what =
                "a real full double array of " + std::to_string(count) + " elements";
            fail(level, path, what.c_str(), value);
        }
        return mxGetPr(value);
    }

    // A real double scalar, a whole number in 0..2^31-1.
    int32_t count(size_t level, const char* path, const mxArray* value) const {
        const double* number = doubles(level, path, value, 1);
        // Written as a negated condition so that NaN, which fails each comparison, is refused. The
        // range tests come first because casting a value like 1e10 to int32_t is undefined; 2.5
        // passes them but differs from its cast, 2, and is refused.
        if (!(*number >= 0 && *number <= 2147483647.0 &&
              *number == static_cast<int32_t>(*number))) {
            fail(level, path, "a whole number in 0..2^31-1", value);
        }
        return static_cast<int32_t>(*number);
    }

    // A char array holding one of `names` (exactly); returns its position.
    size_t name(size_t level, const char* path, const mxArray* value,
                const std::vector<const char*>& names, const char* what) const {
        // Room for 15 characters and the terminator. mxGetString reports failure on a longer text,
        // which then ends in the fault below, so a name added to a caller's list must stay under
        // 16 characters.
        char text[16] = {};
        if (mxIsChar(value) && mxGetString(value, text, sizeof text) == 0) {
            for (size_t k = 0; k < names.size(); ++k) {
                if (std::strcmp(text, names[k]) == 0) {
                    // The position is the caller's only key to the choice, so the order of the
                    // list and the numbers tested against it must change together: in readSolver 1
                    // means "dense" because it stands second.
                    return k;
                }
            }
        }
        // fail throws, so no return value is needed after it.
        fail(level, path, what, value);
    }
};

/// A triangular factor holds no entry on the wrong side of its diagonal.
inline void requireTriangle(const Hierarchy& h, size_t level, const char* path,
                            const mxArray* value, const HierarchyMatrix& a, bool upper) {
    for (int32_t j = 0; j < a.n; ++j) {
        for (mwIndex e = a.columnStart[j]; e < a.columnStart[j + 1]; ++e) {
            const int64_t i = static_cast<int64_t>(a.rowIndex[e]);
            // Rows and columns are both 0-based here. For an upper factor, an entry in row 2 of
            // column 1 is a fault; for a lower one, an entry in row 1 of column 2 is. An entry on
            // the diagonal, i == j, passes both ways.
            if (upper ? i > j : i < j) {
                h.fail(level, path, upper ? "upper triangular" : "lower triangular", value);
            }
        }
    }
}

/// A 1-based order: n whole numbers, each of 1..n once.
inline const double* permutation(const Hierarchy& h, size_t level, const char* path,
                                 const mxArray* value, int32_t n) {
    const double* order = h.doubles(level, path, value, static_cast<size_t>(n));
    // n values in 1..n without a repeat must cover the whole range, so marking the ones seen is
    // enough. {2, 1, 3} passes, while {2, 2, 3} fails at k = 1, where the mark for 2 is already
    // set.
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (int32_t k = 0; k < n; ++k) {
        const double p = order[k];
        // The order of the tests matters: the range test guards the cast, and both guard the index
        // into `seen`. A NaN fails the first comparison and is reported like any other bad value.
        if (!(p >= 1 && p <= n && p == static_cast<int32_t>(p)) ||
            seen[static_cast<size_t>(p) - 1]) {
            h.fail(level, path, "a permutation of 1..n", value);
        }
        seen[static_cast<size_t>(p) - 1] = 1;
    }
    // The pointer leads to the host's own array, so its numbers are still 1-based doubles.
    return order;
}

/// The coarsest level's solve of order n, its factors checked.
inline DirectSolve<mwIndex> readSolver(const Hierarchy& h, size_t level, const mxArray* solver,
                                       int32_t n) {
    if (!mxIsStruct(solver) || mxGetNumberOfElements(solver) != 1) {
        h.fail(level, "solver", "empty or a 1x1 struct", solver);
    }
    // Fetches a field that the chosen kind needs, or reports it missing under its full path. It
    // captures by reference and is called only inside this function.
    auto part = [&](const char* name, const char* path) {
        const mxArray* value = mxGetField(solver, 0, name);
        if (value == nullptr) {
            h.fail(level, path, "a field", value);
        }
        return value;
    };
    DirectSolve<mwIndex> solve;
    solve.n = n;
    const size_t kind = h.name(level, "solver.kind", part("kind", "solver.kind"),
                               {"cholesky", "dense", "lu"}, "'cholesky', 'dense' or 'lu'");
    // 1 is the position of "dense" in the list above; 0 is "cholesky" and 2 is "lu".
    if (kind == 1) {
        solve.kind = DirectSolveKind::dense;
        const mxArray* inverse = part("inverse", "solver.inverse");
        // Both factors are widened before multiplying: n = 50000 gives 2500000000 elements, more
        // than int32_t holds.
        solve.inverse = h.doubles(level, "solver.inverse", inverse,
                                  static_cast<size_t>(n) * static_cast<size_t>(n));
        // The element count alone would accept the wrong shape: for n = 4, a 2x8 array also holds
        // 16 elements. With the count right, n rows also mean n columns.
        if (mxGetM(inverse) != static_cast<size_t>(n)) {
            h.fail(level, "solver.inverse", "n x n", inverse);
        }
        return solve;
    }
    const bool cholesky = kind == 0;
    solve.kind = cholesky ? DirectSolveKind::cholesky : DirectSolveKind::lu;
    // The two sparse kinds differ in the names of their fields and share the checks below. The
    // paths are kept beside the names so that a fault shows the field as the user sees it.
    const char* upperName = cholesky ? "R" : "U";
    const char* lowerName = cholesky ? "Rt" : "L";
    const char* upperPath = cholesky ? "solver.R" : "solver.U";
    const char* lowerPath = cholesky ? "solver.Rt" : "solver.L";
    const mxArray* upper = part(upperName, upperPath);
    const mxArray* lower = part(lowerName, lowerPath);
    solve.upper = h.sparse(level, upperPath, upper, n);
    solve.lower = h.sparse(level, lowerPath, lower, n);
    // The triangle tests walk the column offsets and rows, so they come after sparse has confirmed
    // the class and the order.
    requireTriangle(h, level, upperPath, upper, solve.upper, true);
    requireTriangle(h, level, lowerPath, lower, solve.lower, false);
    solve.columnOrder = permutation(h, level, "solver.q", part("q", "solver.q"), n);
    // Only LU carries a separate row order. For Cholesky, solver.p is not looked up and rowOrder
    // stays as the DirectSolve was constructed.
    if (!cholesky) {
        solve.rowOrder = permutation(h, level, "solver.p", part("p", "solver.p"), n);
    }
    return solve;
}

/// H(1).A, once H is checked to be a non-empty struct array.
inline HierarchyMatrix readFirstOperator(const Hierarchy& h) {
    // An empty struct array is refused as well, because the lookup below reads element 0.
    if (!mxIsStruct(h.array) || mxGetNumberOfElements(h.array) == 0) {
        failCall(h.gateway, "badHierarchy",
                 "H must be a non-empty struct array of levels (from amgSetup), got a %s array",
                 describeArray(h.array).c_str());
    }
    // -1 accepts any square order, as nothing has fixed the size yet. The order found here is the
    // kind of value readLevels takes as its starting n.
    return h.sparse(0, "A", h.field(0, "A"), -1);
}

/// The levels down to the first coarsest one, their first order n.
inline std::vector<HierarchyLevel> readLevels(const Hierarchy& h, int32_t n) {
    // Walks from the finest level down, with `n` as the order the current level must have. If
    // level 1 has order 100 and coarseSize 30, then H(1).aggregate must hold 100 elements and
    // H(2).A must be 30 x 30. The levels point into the host's arrays, so they stay valid only as
    // long as the argument does.
    std::vector<HierarchyLevel> levels;
    const size_t count = mxGetNumberOfElements(h.array);
    // The loop has no end condition of its own. It returns at the first level with a solver, and
    // throws if the levels run out or grow too many.
    for (size_t k = 0;; ++k) {
        HierarchyLevel level;
        level.a = h.sparse(k, "A", h.field(k, "A"), n);
        const size_t smoother =
            h.name(k, "options.smoother", h.subfield(k, "options", "smoother", "options.smoother"),
                   {"gs", "l1jacobi"}, "'gs' or 'l1jacobi'");
        // 0 is the position of "gs" in the list passed to name.
        level.smoother = smoother == 0 ? LevelSmoother::gaussSeidel : LevelSmoother::l1Jacobi;
        level.sweeps =
            h.count(k, "options.sweeps", h.subfield(k, "options", "sweeps", "options.sweeps"));
        const mxArray* transposed = h.field(k, "transposed");
        // The field must exist but may be empty, which means no transpose is given. For a sparse
        // matrix the host counts rows times columns here, not stored entries, so an n x n matrix
        // without entries still counts as given.
        if (mxGetNumberOfElements(transposed) > 0) {
            level.hasTransposed = true;
            level.transposed = h.sparse(k, "transposed", transposed, n);
        }
        const mxArray* solver = h.field(k, "solver");
        // A non-empty solver marks the coarsest level. Its coarseSize, aggregate and prolongation
        // are not read, nor are any elements of H that follow it.
        if (mxGetNumberOfElements(solver) > 0) {
            level.coarsest = true;
            level.solve = readSolver(h, k, solver, n);
            levels.push_back(level);
            return levels;
        }
        // Tested before going on, since the next round would otherwise read an element past the
        // end of H.
        if (k + 1 == count) {
            h.fail(k, "solver", "the coarsest level's solve (no level follows)", solver);
        }
        // k is 0-based, so reaching this line with k = 1000 means that 1000 levels are stored and
        // this one is not the coarsest either. A hierarchy of 1000 levels plus a coarsest one
        // still passes.
        if (k == mostLevels) {
            failCall(h.gateway, "badHierarchy",
                     "H has more than %zu levels above its coarsest level", mostLevels);
        }
        // Read before the aggregates, because it is the upper bound of their numbers.
        level.coarseSize = h.count(k, "coarseSize", h.field(k, "coarseSize"));
        const mxArray* aggregate = h.field(k, "aggregate");
        level.aggregate = h.doubles(k, "aggregate", aggregate, static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const double number = level.aggregate[i];
            // Checked element by element so that the message can name the index. Unlike in
            // permutation, repeats are fine: several rows may carry the same number. With
            // coarseSize = 0, any number is refused.
            if (!(number >= 1 && number <= level.coarseSize &&
                  number == static_cast<int32_t>(number))) {
                failCall(h.gateway, "badHierarchy",
                         "H(%zu).aggregate(%d) = %g is not a whole number in 1..coarseSize = %d",
                         k + 1, i + 1, number, level.coarseSize);
            }
        }
        // Optional: hierarchies saved before it existed lack the field.
        const mxArray* prolongation = mxGetField(h.array, static_cast<mwIndex>(k), "prolongation");
        // mxGetField is called directly because h.field would turn a missing field into an error.
        // Null and empty both leave the level without a prolongation.
        if (prolongation != nullptr && mxGetNumberOfElements(prolongation) > 0) {
            level.hasProlongation = true;
            level.prolongation =
                h.rectangular(k, "prolongation", prolongation, n, level.coarseSize);
        }
        levels.push_back(level);
        // The step to the next level. It must stay after the prolongation check, which still needs
        // this level's n as its number of rows.
        n = level.coarseSize;
    }
}

/// 'V', 'K' or 'W' in either case (Module:badCycle otherwise).
inline CycleShape readShape(const Gateway& gateway, const mxArray* value) {
    char text[4] = {};
    // The length is tested first, so 'VV' is refused rather than read as 'V', and the small buffer
    // is large enough for the one character.
    if (mxIsChar(value) && mxGetNumberOfElements(value) == 1 &&
        mxGetString(value, text, sizeof text) == 0) {
        switch (text[0]) {
            case 'V':
            case 'v':
                return CycleShape::v;
            case 'K':
            case 'k':
                return CycleShape::k;
            case 'W':
            case 'w':
                return CycleShape::w;
            default:
                break;
        }
    }
    // Reached by a wrong type, a wrong length or another letter. The message describes the array,
    // for instance "1x2 char", and not the text it holds.
    failCall(gateway, "badCycle", "the cycle must be 'V', 'K' or 'W', got a %s array",
             describeArray(value).c_str());
}

/// Module:badDiagonal for the zero diagonal a cycle's Gauss-Seidel met.
[[noreturn]] inline void failBadDiagonal(const Gateway& gateway, const CycleBadDiagonal& bad) {
    // Both numbers in `bad` are 0-based and shifted for the message: level 1 and row 4 give
    // H(2).A(5,5).
    failCall(gateway, "badDiagonal",
             "H(%d).A(%d,%d) is zero or not stored: Gauss-Seidel needs every diagonal entry "
             "nonzero",
             bad.level + 1, bad.row + 1, bad.row + 1);
}

}  // namespace coarsen
