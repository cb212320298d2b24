// The multilevel cycle written out as amgCycle's Octave form reads, over
// dense matrices that remember their stored elements, with a fresh vector
// for every intermediate result and every sum in the documented order.
#pragma once

#include <cstdint>
#include <vector>

#include "multilevel_reference.hpp"

namespace coarsen::reference {

/// One level of a hierarchy (the fields of amgSetup's struct).
struct HierarchyLevel {
    DenseMatrix a;
    bool hasTransposed = false;
    DenseMatrix transposed;
    bool l1Jacobi = false;  ///< else symmetric Gauss-Seidel
    int32_t sweeps = 1;
    std::vector<double> aggregate;  ///< 1-based
    int32_t coarseSize = 0;
    bool hasProlongation = false;          ///< else the aggregates restrict and prolong
    std::vector<double> prolongation;      ///< n x coarseSize column-major, 0 where not stored
    std::vector<char> prolongationStored;  ///< n x coarseSize
    bool coarsest = false;
    char kind = 'd';    ///< coarsest: 'c' cholesky (R, Rt, q), 'd' dense, 'l' lu (L, U, p, q)
    DenseMatrix upper;  ///< R or U
    DenseMatrix lower;  ///< Rt or L
    std::vector<double> inverse;     ///< n x n column-major
    std::vector<double> p, q;        ///< 1-based orders
    bool residualByColumns = false;  ///< its residuals over A's columns descending, else by rows
};

/// How often each way out of the coarse steps was taken, so that tests can
/// show that their cases reach every one.
struct StepCounts {
    int conjugateNoDirection = 0;  ///< rho1 not positive: the cycle's c alone
    int conjugateOneStep = 0;      ///< the first step left at most a quarter
    int conjugateTwoSteps = 0;
    int residualNoDirection = 0;  ///< v' v not positive
    int residualOneStep = 0;
    int residualTwoSteps = 0;
};

/// A x: over columns j, then rows i, y(i) = y(i) + A(i, j) * x(j) from 0.
std::vector<double> times(const DenseMatrix& a, const std::vector<double>& x);
/// u' v: s = s + u(i) * v(i) over i ascending from 0.
double dot(const std::vector<double>& u, const std::vector<double>& v);

/// r - A x row by row, row i of A read as column i of `rows` (A, or A' on
/// a level that keeps it): t(i) = r(i), then t(i) = t(i) - A(i, j) * x(j)
/// over the stored j ascending.
std::vector<double> residualByRows(const DenseMatrix& rows, const std::vector<double>& r,
                                   const std::vector<double>& x);
/// r - A x over A's columns: t = r, then over the columns j descending and
/// their stored rows i ascending, t(i) = t(i) - A(i, j) * x(j).
std::vector<double> residualByColumns(const DenseMatrix& a, const std::vector<double>& r,
                                      const std::vector<double>& x);

/// z = the cycle ('V', 'K' or 'W') of the hierarchy applied to r.
std::vector<double> multilevelCycle(const std::vector<HierarchyLevel>& levels, char shape,
                                    const std::vector<double>& r, StepCounts& counts);
/// The same, and in `rest` the residual r - A z (residual's sums).
std::vector<double> multilevelCycle(const std::vector<HierarchyLevel>& levels, char shape,
                                    const std::vector<double>& r, StepCounts& counts,
                                    std::vector<double>& rest);

}  // namespace coarsen::reference
