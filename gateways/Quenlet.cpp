// Quenlet: rowStart = Quenlet(rowNumbers, n, nnz)
//
// The row-start vector (int32, 1 x n) of a matrix whose entries' row numbers,
// sorted by row, are the first nnz elements of rowNumbers.
#include "gateway.hpp"
#include "mex.h"
#include "row_start_builder.hpp"

namespace {

constexpr const char* usage = "rowStart = Quenlet(rowNumbers, n, nnz)";

void buildRowStartResult(const coarsen::Gateway& gateway) {
    using namespace coarsen;
    requireArgumentCount(gateway, 3, usage);
    requireResultCount(gateway, 1, usage);
    const DoubleArray rowNumbers = readDoubleArray(gateway, 0, "rowNumbers");
    const int32_t n = readCount(gateway, 1, "n");
    const int32_t nnz = readCount(gateway, 2, "nnz");
    requireNonNegative(gateway, n, "n");
    requireAtLeast(gateway, "rowNumbers", rowNumbers.count, nnz, "nnz");

    // Undefined: the build writes every row start (-1 first).
    int32_t* rowStart =
        createInt32Result(gateway, 0, 1, static_cast<size_t>(n), ResultFill::undefined);
    const RowNumberCheck check = buildRowStart(rowNumbers.data, n, nnz, rowStart);
    if (check.entry == allRowNumbersValid) {
        return;
    }
    const double bad = rowNumbers.data[check.entry];
    if (check.openRow == 0) {
        failCall(gateway, "badRowNumber", "rowNumbers(%d) = %g lies outside 1..n = %d",
                 check.entry + 1, bad, n);
    }
    failCall(gateway, "badRowNumber",
             "rowNumbers(%d) = %.17g rises over rowNumbers(%d) = %.17g but truncates to row "
             "%d, not past row %d already open: row numbers must be whole numbers that never "
             "decrease",
             check.entry + 1, bad, check.entry, rowNumbers.data[check.entry - 1],
             static_cast<int32_t>(bad), check.openRow);
}

}  // namespace

COARSEN_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const coarsen::Gateway gateway{"Quenlet", nlhs, plhs, nrhs, prhs};
    coarsen::runGateway(gateway.module, [&] { buildRowStartResult(gateway); });
}
