// Matrices in row-start form for tests and benchmarks, made from a
// generator into plain vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "row_start_matrix.hpp"

namespace coarsen::testing {

/// A matrix in row-start form that owns its arrays.
struct TestMatrix {
    int32_t n = 0;
    std::vector<int32_t> rowStart;  ///< n starts, -1 for a row without entries
    std::vector<int32_t> colIndex;  ///< 1-based columns
    std::vector<double> value;

    int32_t nnz() const { return static_cast<int32_t>(colIndex.size()); }
    /// A view over the arrays; valid while this matrix lives unchanged.
    RowStartMatrix view() const;
};

/// A square matrix from (row, column, value) triples, rows in ascending
/// order and, within a row, the triples' order kept; every row without
/// entries marked -1. Rows and columns are 1-based.
struct Triple {
    int32_t row;
    int32_t column;
    double value;
};
TestMatrix fromTriples(int32_t n, std::vector<Triple> triples);

/// How an undirected graph's rows order their entries: as the edges name
/// them (an edge's reverse direction in the edge's place), or by column.
enum class RowOrder { asListed, ascendingColumns };
/// An undirected graph: both directions of every edge, with the edge's
/// value, and a diagonal entry of value 1 for each node in `diagonal`
/// (after the edges' entries of its row when asListed).
TestMatrix undirected(int32_t n, const std::vector<Triple>& edges, RowOrder order,
                      const std::vector<int32_t>& diagonal = {});

/// The 5-point Laplacian of an nx x ny grid (4 on the diagonal, -1 to each
/// neighbour), rows in ascending column order.
TestMatrix gridLaplacian2d(int32_t nx, int32_t ny);
/// The 7-point Laplacian of an nx x ny x nz grid.
TestMatrix gridLaplacian3d(int32_t nx, int32_t ny, int32_t nz);

/// A graph Laplacian of a random symmetric graph: each of `edges` edges
/// joins two distinct random nodes (repeated edges allowed, giving repeated
/// entries), values -w with w uniform in [0.5, 1.5), the diagonal the sum
/// of a row's weights. Rows in ascending column order.
TestMatrix randomGraphLaplacian(int32_t n, int64_t edges, uint32_t seed);

/// The edges of a side x side grid cut into triangles: every cell split
/// along one of its two diagonals, chosen at random, as an unstructured mesh
/// generator leaves degrees between 2 and 8 (6 on average); value 1.
std::vector<Triple> triangulatedGridEdges(int32_t side, uint32_t seed);

/// The graph Laplacian of triangulatedGridEdges (-1 off the diagonal, the
/// degree on it), its nodes numbered in grid order or, when `shuffled`, by a
/// seeded random permutation, as a mesh generator often numbers them. Rows
/// in ascending column order.
TestMatrix triangulatedGridLaplacian(int32_t side, uint32_t seed, bool shuffled);

/// A preferential-attachment graph: each new node links to `links` earlier
/// nodes chosen in proportion to their degree; weights 1, no diagonal,
/// rows in ascending column order.
TestMatrix powerLawGraph(int32_t n, int32_t links, uint32_t seed);

/// The graph of the 7-point neighbours of a side x side x side grid, as
/// the weight module makes it of the grid's Laplacian: every off-diagonal
/// entry 1, no diagonal, rows ascending. Built without an edge list, so
/// that 10^7 nodes fit.
TestMatrix gridGraph3d(int32_t side);

/// `copies` disjoint copies of `graph`, copy k numbered after copy k-1.
TestMatrix disjointCopies(const TestMatrix& graph, int32_t copies);

/// The weight graph the weight module makes of a Laplacian whose every
/// off-diagonal entry is strong: those entries, each of value 1, no
/// diagonal. laplacian: every row holds an entry (its rows follow one
/// another in the arrays).
TestMatrix offDiagonalGraph(const TestMatrix& laplacian);

}  // namespace coarsen::testing
