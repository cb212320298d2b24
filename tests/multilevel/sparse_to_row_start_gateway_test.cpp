// sparseToRowStart through the stand-in host, in both mwSize
// configurations: the row-start form of sparse and full arrays of every
// class, only the results asked for, every argument error, and failures of
// the host's arrays and of the module's own memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fault_sweep.hpp"
#include "gateway_arguments.hpp"
#include "gateway_expectations.hpp"

namespace {

using namespace coarsen::testing;
using Arguments = standin::OwnedArguments;

// [0 2 0; 1 0 3; 0 0 0], and its form: the module's help example.
const standin::SparseContents example{3, 3, {0, 1, 2, 3}, {1, 0, 1}, {1, 2, 3}};
// Row 1 starts at offset 0 and row 2 at offset 1; row 3 is empty and gets -1 instead of an offset.
const std::vector<int32_t> exampleStarts = {0, 1, -1};
// 1-based columns, row after row: column 2 for row 1, then columns 1 and 3 for row 2.
const std::vector<int32_t> exampleColumns = {2, 1, 3};
// In the order of the rows, so 2 comes first, although the sparse array, stored by column, begins
// with 1.
const std::vector<double> exampleValues = {2, 1, 3};

// The first three results of a call, copied out of the host's arrays so that they can be compared
// after those are destroyed.
struct Form {
    std::vector<int32_t> rowStart;
    std::vector<int32_t> colIndex;
    std::vector<double> value;
};

// Calls the module for five results, checks the two counts against the lengths of the vectors, and
// returns the vectors. It returns a value, so it cannot use ASSERT, which needs a void function: a
// failed call is recorded and gives an empty Form.
Form callForm(const std::vector<mxArray*>& arrays, const std::string& name) {
    // Takes over the arrays passed in and releases them on return, so a caller makes them for this
    // one call.
    const Arguments arguments{arrays};
    const standin::CallOutcome outcome = standin::call(mexFunction, 5, arguments.list());
    EXPECT_FALSE(outcome.failed) << name << ": " << outcome.message;
    EXPECT_FALSE(outcome.changedArguments) << name;
    // Guards the reads of results 0 to 4 below.
    if (outcome.failed || outcome.results.size() != 5) {
        ADD_FAILURE() << name << ": not five results";
        standin::destroyAll(outcome.results);
        return {};
    }
    Form form{standin::int32sOf(outcome.results[0]), standin::int32sOf(outcome.results[1]),
              standin::doublesOf(outcome.results[2])};
    // The starts are a row vector, also when empty: a matrix without rows gives 1 x 0.
    EXPECT_EQ(standin::dimensionsOf(outcome.results[0]),
              (std::vector<size_t>{1, form.rowStart.size()}))
        << name;
    // The fourth result is n as a double, and there is one start for each row, empty rows
    // included.
    EXPECT_EQ(standin::doublesOf(outcome.results[3]),
              std::vector<double>{static_cast<double>(form.rowStart.size())})
        << name;
    // The fifth result is nnz as a double, the number of columns listed.
    EXPECT_EQ(standin::doublesOf(outcome.results[4]),
              std::vector<double>{static_cast<double>(form.colIndex.size())})
        << name;
    standin::destroyAll(outcome.results);
    return form;
}

// Compares with exact equality, which suits the small whole numbers used here, the same in each
// class they are converted from.
void expectForm(const Form& form, const std::vector<int32_t>& rowStart,
                const std::vector<int32_t>& colIndex, const std::vector<double>& value,
                const std::string& name) {
    EXPECT_EQ(form.rowStart, rowStart) << name;
    EXPECT_EQ(form.colIndex, colIndex) << name;
    EXPECT_EQ(form.value, value) << name;
}

// Makes a full n x n array from elements listed column by column. T must be the element type of
// classId, and there must be n * n elements, because the bytes are copied as they are without
// conversion or a check of the size.
template <typename T>
mxArray* fullArray(mxClassID classId, size_t n, const std::vector<T>& elements) {
    mxArray* array = standin::makeArray(classId, {n, n});
    std::memcpy(mxGetData(array), elements.data(), elements.size() * sizeof(T));
    return array;
}

// One matrix goes in as sparse, logical and full arrays and must give the same starts and columns
// each time, the values coming out as doubles. The option is spelled with a capital in one call
// and without in another; both must be taken.
TEST(SparseToRowStartGateway, GivesTheFormOfSparseAndFullArrays) {
    expectForm(callForm({standin::makeSparse(example)}, "sparse"), exampleStarts, exampleColumns,
               exampleValues, "sparse");
    // Columns read as rows: the form of A.', rows 1 and 2 of A's columns.
    expectForm(
        callForm({standin::makeSparse(example), standin::makeString("Symmetric")}, "symmetric"),
        {0, 1, 2}, {2, 1, 2}, {1, 2, 3}, "columns as rows");
    // A logical array keeps only which entries are true, so 1, 2, 3 come back as ones.
    expectForm(callForm({standin::makeSparse(example, mxLOGICAL_CLASS)}, "logical"), exampleStarts,
               exampleColumns, {1, 1, 1}, "sparse logical");
    // The same matrix full, column-major, in three classes.
    expectForm(
        callForm({fullArray<double>(mxDOUBLE_CLASS, 3, {0, 1, 0, 2, 0, 0, 0, 3, 0})}, "full"),
        exampleStarts, exampleColumns, exampleValues, "full double");
    expectForm(
        callForm({fullArray<int16_t>(mxINT16_CLASS, 3, {0, 1, 0, 2, 0, 0, 0, 3, 0})}, "int16"),
        exampleStarts, exampleColumns, exampleValues, "full int16");
    // The option applies to full arrays too. Column 1 holds 1 in row 2, column 2 holds 2 in row 1
    // and column 3 holds 3 in row 2; read as rows they give starts 0, 1, 2 and columns 2, 1, 2,
    // with no empty row left.
    expectForm(callForm({fullArray<float>(mxSINGLE_CLASS, 3, {0, 1, 0, 2, 0, 0, 0, 3, 0}),
                         standin::makeString("symmetric")},
                        "single"),
               {0, 1, 2}, {2, 1, 2}, {1, 2, 3}, "full single, columns as rows");
    // A 0 x 0 matrix is valid: its three vectors are empty, and callForm expects both counts to be
    // 0.
    expectForm(callForm({standin::makeArray(mxDOUBLE_CLASS, {0, 0}, mxREAL, true)}, "empty"), {},
               {}, {}, "empty");
}

TEST(SparseToRowStartGateway, CreatesOnlyTheResultsAskedFor) {
    // Five results are covered by callForm, and six by the test of the transpose.
    for (int nlhs : {0, 1, 2, 3, 4}) {
        const Arguments arguments{{standin::makeSparse(example)}};
        const standin::CallOutcome outcome = standin::call(mexFunction, nlhs, arguments.list());
        ASSERT_FALSE(outcome.failed) << outcome.message;
        // The first result is returned even when none is asked for: 0 gives 1 array, 3 gives 3.
        EXPECT_EQ(static_cast<int>(outcome.results.size()), nlhs > 1 ? nlhs : 1) << nlhs;
        EXPECT_EQ(standin::int32sOf(outcome.results[0]), exampleStarts) << nlhs;
        // Results not asked for must leave no trace: nothing written past the slots of the call,
        // and no array left over.
        EXPECT_FALSE(outcome.wroteOutsideSlots) << nlhs;
        EXPECT_EQ(outcome.strayArrays, 0) << nlhs;
        standin::destroyAll(outcome.results);
    }
}

TEST(SparseToRowStartGateway, RejectsBadInputWithItsError) {
    // Makes a new array at each use; the case of three arguments needs two of them.
    auto A = [] { return standin::makeSparse(example); };
    // The limit on results depends on the option: 6 without it, 5 with it. The messages for a bad
    // matrix describe the array that was given, with its size, whether it is sparse or complex,
    // and its class. The option must match as a whole word, so 'symmetrical' is refused although
    // it begins with 'symmetric'.
    std::vector<GatewayErrorCase> cases = {
        {"no argument", {}, 1, "sparseToRowStart:nargin", "expected 1 or 2 arguments, got 0"},
        {"three arguments",
         {A(), standin::makeString("symmetric"), A()},
         1,
         "sparseToRowStart:nargin",
         "got 3"},
        {"seven results", {A()}, 7, "sparseToRowStart:nargout", "at most 6"},
        {"six results with 'symmetric'",
         {A(), standin::makeString("symmetric")},
         6,
         "sparseToRowStart:nargout",
         "at most 5 results with 'symmetric'"},
        {"not square",
         {standin::makeArray(mxDOUBLE_CLASS, {2, 3}, mxREAL, true)},
         1,
         "sparseToRowStart:badMatrix",
         "logical matrix, got a 2x3 sparse double"},
        {"complex",
         {standin::makeArray(mxDOUBLE_CLASS, {2, 2}, mxCOMPLEX)},
         1,
         "sparseToRowStart:badMatrix",
         "got a 2x2 complex double"},
        {"three dimensions",
         {standin::makeArray(mxDOUBLE_CLASS, {2, 2, 2})},
         1,
         "sparseToRowStart:badMatrix",
         "got a 2x2x2 double"},
        {"cell",
         {standin::makeArray(mxCELL_CLASS, {1, 1})},
         1,
         "sparseToRowStart:badMatrix",
         "got a 1x1 cell"},
        {"char", {standin::makeString("ab")}, 1, "sparseToRowStart:badMatrix", "got a 1x2 char"},
        {"other option",
         {A(), standin::makeString("upper")},
         1,
         "sparseToRowStart:badOption",
         "the second argument must be 'symmetric', the only option, got a 1x5 char array"},
        {"longer option",
         {A(), standin::makeString("symmetrical")},
         1,
         "sparseToRowStart:badOption",
         "'symmetric'"},
        {"numeric option",
         {A(), standin::makeScalar(1)},
         1,
         "sparseToRowStart:badOption",
         "got a 1x1 double"},
    };
    expectCallErrors(mexFunction, cases);
}

// The sixth result: whether A's form is also that of A.', for sparse and full
// arrays whose mirrored entries agree, differ in value, or differ in place.
TEST(SparseToRowStartGateway, TellsWhetherTheFormIsThatOfTheTranspose) {
    // [2 1 0; 1 0 3; 0 3 5] stored by column, and the same with one change.
    const standin::SparseContents symmetric{
        3, 3, {0, 2, 4, 6}, {0, 1, 0, 2, 1, 2}, {2, 1, 1, 3, 3, 5}};
    // A copy, so that the symmetric matrix stays as it is for its own cases.
    standin::SparseContents otherValue = symmetric;
    // Column 2 holds entries 2 and 3, as columnStart goes from 2 to 4, and entry 3 has the 0-based
    // row index 2, which is row 3.
    otherValue.value[3] = 3.5;  // A(3, 2) = 3.5, A(2, 3) = 3
    struct Case {
        const char* name;
        mxArray* matrix;
        bool expected;
    };
    // Without A(3, 2), the entry A(2, 3) has no mirror. In the case of other places each row and
    // column has one entry, so counting entries cannot tell the matrix from its transpose; only
    // their places do. The int8 array has 2 at (2, 1) and 3 at (1, 2). NaN against NaN must count
    // as equal, which a plain == would deny.
    const std::vector<Case> cases = {
        {"symmetric sparse", standin::makeSparse(symmetric), true},
        {"symmetric logical", standin::makeSparse(symmetric, mxLOGICAL_CLASS), true},
        {"a mirrored value differs", standin::makeSparse(otherValue), false},
        {"a mirror missing (A(3, 2))",
         standin::makeSparse({3, 3, {0, 2, 3, 5}, {0, 1, 0, 1, 2}, {2, 1, 1, 3, 5}}), false},
        // [0 1 0; 0 0 1; 1 0 0]: one entry in every row and column, elsewhere.
        {"as many entries a row, other places",
         standin::makeSparse({3, 3, {0, 1, 2, 3}, {2, 0, 1}, {1, 1, 1}}), false},
        {"symmetric full", fullArray<double>(mxDOUBLE_CLASS, 3, {2, 1, 0, 1, 0, 3, 0, 3, 5}), true},
        {"full, -0 against +0 (neither an entry)",
         fullArray<double>(mxDOUBLE_CLASS, 2, {1, -0.0, 0.0, 1}), true},
        {"full int8, a mirror differs", fullArray<int8_t>(mxINT8_CLASS, 2, {1, 2, 3, 1}), false},
        {"full, NaN mirrored", fullArray<double>(mxDOUBLE_CLASS, 2, {1, NAN, NAN, 1}), true},
        {"empty", standin::makeArray(mxDOUBLE_CLASS, {0, 0}, mxREAL, true), true},
    };
    for (const Case& c : cases) {
        // Takes over the array made in the table, so each case can be called only once.
        const Arguments arguments{{c.matrix}};
        const standin::CallOutcome outcome = standin::call(mexFunction, 6, arguments.list());
        ASSERT_FALSE(outcome.failed) << c.name << ": " << outcome.message;
        // The sixth result is read below, so the count is checked first.
        ASSERT_EQ(outcome.results.size(), 6u) << c.name;
        // The answer has to be a logical scalar, not a double 0 or 1.
        EXPECT_TRUE(mxIsLogical(outcome.results[5]) &&
                    mxGetNumberOfElements(outcome.results[5]) == 1)
            << c.name;
        EXPECT_EQ(*mxGetLogicals(outcome.results[5]) != 0, c.expected) << c.name;
        standin::destroyAll(outcome.results);
    }
}

TEST(SparseToRowStartGateway, EveryFailureIsReportedAndReleased) {
    const TestColumns<size_t> grid = columnsFromRows<size_t>(gridLaplacian2d(4, 3));
    const Arguments arguments{{sparseArgument(grid)}};
    // Six results are asked for so that the comparison with the transpose and each result array
    // come under the failures as well.
    const FaultSweep sweep =
        sweepFaults(mexFunction, "sparseToRowStart", 6, arguments.list(), "grid, transposed");
    EXPECT_GT(sweep.moduleAllocations, 0);
    // One array for each result and none besides, so work space does not come from the host's
    // arrays.
    EXPECT_EQ(sweep.arrayCreations, 6);
}

}  // namespace
