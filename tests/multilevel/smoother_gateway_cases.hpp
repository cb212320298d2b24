// What symmetricGaussSeidel and l1Jacobi, both x = module(A, b, x, sweeps),
// must show through the stand-in host: the plain loop's bits in x's shape,
// the arguments untouched, and every argument error.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fault_sweep.hpp"
#include "gateway_arguments.hpp"
#include "gateway_expectations.hpp"

namespace coarsen::testing {

/// The plain loop of the module: x after `sweeps` sweeps.
using SmootherReference = std::vector<double> (*)(const reference::DenseMatrix&,
                                                  const std::vector<double>&, std::vector<double>,
                                                  int32_t);

// Element i is 0.1 + step * i, so ramp(30, -0.7) begins 0.1, -0.6, -1.3. Such values are not exact
// in binary, so sums over them round, and a change in the order of summation can show in the bits.
// An n of 0 gives an empty vector.
inline std::vector<double> ramp(int32_t n, double step) {
    std::vector<double> v;
    for (int32_t i = 0; i < n; ++i) {
        v.push_back(0.1 + step * i);
    }
    return v;
}

// Calls the module for each mix of shape, number of results and sweeps, 18 calls in all, and holds
// each against `plain`. A failed ASSERT leaves only this function; the test that called it goes
// on.
inline void expectSmootherResults(standin::MexEntry entry, SmootherReference plain) {
    // A symmetric matrix reads the same by rows and by columns, so one matrix serves a module that
    // takes columns as rows and one that does not.
    const TestColumns<size_t> a = randomSymmetric<size_t>(30, 70, 4);
    const std::vector<double> b = ramp(30, 0.3);
    const std::vector<double> x = ramp(30, -0.7);
    // x as a column, a row, and an array of three dimensions.
    for (const std::vector<size_t>& shape :
         {std::vector<size_t>{30, 1}, std::vector<size_t>{1, 30}, std::vector<size_t>{2, 3, 5}}) {
        // A call that asks for no result must still return one, as the host does for ans.
        for (const int nlhs : {0, 1}) {
            for (const double sweeps : {0.0, 1.0, 2.9}) {
                const std::string name = "x of " + std::to_string(shape.size()) + " dimensions (" +
                                         std::to_string(shape[0]) + " rows), " +
                                         std::to_string(sweeps) + " sweeps";
                // Each shape has 30 elements (30 * 1, 1 * 30, 2 * 3 * 5), which the copy below
                // relies on to fill the array exactly. A new array is made for each call because
                // the arguments own it afterwards.
                mxArray* start = standin::makeArray(mxDOUBLE_CLASS, shape);
                std::copy(x.begin(), x.end(), mxGetPr(start));
                const standin::OwnedArguments arguments{{sparseArgument(a),
                                                         standin::makeDoubles(b, shape[0] == 1),
                                                         start, standin::makeScalar(sweeps)}};
                const standin::CallOutcome outcome = standin::call(entry, nlhs, arguments.list());
                ASSERT_FALSE(outcome.failed) << name << ": " << outcome.message;
                // Exactly one result is required before the lines below read it.
                ASSERT_EQ(outcome.results.size(), 1u) << name;
                EXPECT_FALSE(outcome.changedArguments) << name << ": x is the caller's";
                EXPECT_EQ(outcome.strayArrays, 0) << name;
                EXPECT_EQ(standin::dimensionsOf(outcome.results[0]), shape) << name;
                // The cast drops the fraction as the module must: 2.9 asks for 2 sweeps and is no
                // error. The reference starts from the vector x, not from the array handed to the
                // module.
                expectSameBits(standin::doublesOf(outcome.results[0]),
                               plain(denseOf(a), b, x, static_cast<int32_t>(sweeps)), name);
                standin::destroyAll(outcome.results);
            }
        }
    }
}

/// A module's identifiers of the errors both modules share.
struct SmootherIdentifiers {
    const char* nargin;
    const char* nargout;
    // For an argument of the wrong kind: a full A, an int32 b, a sparse or complex x, or sweeps
    // that are not a double.
    const char* badClass;
    // For sweeps that are a double but not a usable count: NaN, negative, or beyond int32.
    const char* badScalar;
    // For an A that is not square, and for b or x whose length is not the order of A.
    const char* badSize;
};

/// The errors both modules share.
inline std::vector<GatewayErrorCase> smootherErrorCases(const SmootherIdentifiers& id) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Twice the identity of order 3: valid for both modules, with a nonzero diagonal in each row,
    // so an error comes from the argument a case changes.
    const TestColumns<size_t> a = columnsFromTriples<size_t>(3, {{1, 1, 2}, {2, 2, 2}, {3, 3, 2}});
    // Makes a new array at each use, so no two cases share one.
    auto A = [a] { return sparseArgument(a); };
    auto v = [](std::vector<double> values) { return standin::makeDoubles(values); };
    auto scalar = standin::makeScalar;
    const std::vector<double> three = {1, 2, 3};
    const char* nargin = id.nargin;
    const char* nargout = id.nargout;
    const char* badClass = id.badClass;
    const char* badScalar = id.badScalar;
    const char* badSize = id.badSize;
    // Each case departs from a valid call in one respect. The full A is 2 x 2 with b and x of two
    // elements, so only its storage is wrong; the 3 x 2 A has three rows to match b and x, so only
    // its shape is. 2147483648 is 2^31, one more than the largest int32.
    return {
        {"three arguments", {A(), v(three), v(three)}, 1, nargin, "4 arguments"},
        {"two results", {A(), v(three), v(three), scalar(1)}, 2, nargout, "at most 1"},
        {"full A",
         {standin::makeDoubles({2, 0, 0, 2}), v({1, 1}), v({1, 1}), scalar(1)},
         1,
         badClass,
         "A must be a real sparse double"},
        {"int32 b",
         {A(), standin::makeInt32s({1, 2, 3}), v(three), scalar(1)},
         1,
         badClass,
         "b must"},
        {"sparse x",
         {A(), v(three), standin::makeArray(mxDOUBLE_CLASS, {3, 1}, mxREAL, true), scalar(1)},
         1,
         badClass,
         "x must"},
        {"complex x",
         {A(), v(three), standin::makeArray(mxDOUBLE_CLASS, {3, 1}, mxCOMPLEX), scalar(1)},
         1,
         badClass,
         "x must"},
        {"int32 sweeps",
         {A(), v(three), v(three), standin::makeInt32s({1})},
         1,
         badClass,
         "sweeps must"},
        {"NaN sweeps", {A(), v(three), v(three), scalar(nan)}, 1, badScalar, "sweeps ="},
        {"negative sweeps", {A(), v(three), v(three), scalar(-1)}, 1, badScalar, "sweeps = -1"},
        {"sweeps beyond int32",
         {A(), v(three), v(three), scalar(2147483648.0)},
         1,
         badScalar,
         "sweeps ="},
        {"A not square",
         {standin::makeArray(mxDOUBLE_CLASS, {3, 2}, mxREAL, true), v(three), v(three), scalar(1)},
         1,
         badSize,
         "A must be square"},
        {"b too short", {A(), v({1, 2}), v(three), scalar(1)}, 1, badSize, "b holds 2"},
        {"x too long", {A(), v(three), v({1, 2, 3, 4}), scalar(1)}, 1, badSize, "x holds 4"},
    };
}

// Takes a module through failing allocations and then through interrupts, with the same arguments
// for both sweeps.
inline void sweepSmootherFaults(standin::MexEntry entry, const std::string& module) {
    // A 5 x 4 grid has 20 points, the length of both ramps below.
    const TestColumns<size_t> a = columnsFromRows<size_t>(gridLaplacian2d(5, 4));
    // The 3 sweeps asked for here are the 3 interrupts expected at the end; the two numbers must
    // change together.
    const standin::OwnedArguments arguments{{sparseArgument(a), standin::makeDoubles(ramp(20, 1)),
                                             standin::makeDoubles(ramp(20, 2)),
                                             standin::makeScalar(3)}};
    const FaultSweep sweep = sweepFaults(entry, module, 1, arguments.list(), "grid");
    // The result is the only host array a call may create; work space has to come from the
    // module's own memory.
    EXPECT_EQ(sweep.arrayCreations, 1);
    // Asked before every sweep on the stand-in: an interrupt at any of them
    // ends the call with Module:interrupted, and the next call is whole.
    EXPECT_EQ(sweepInterrupts(entry, module, 1, arguments.list(), "grid"), 3);
}

}  // namespace coarsen::testing
