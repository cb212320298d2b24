% Coarsen: coarsening of sparse weighted graphs for multilevel solvers
% Version 0.2.0 23-Dec-2026
%
% Modules (compiled; buildModules builds them)
%   Quenlet           - Row-start vector of a sparse matrix from its sorted row
%                       numbers.
%   Plimsor           - Symmetric weight (strength) matrix of a sparse matrix in
%                       row-start form.
%   Korvane           - Aggregates of a weighted graph, grown around seeds of
%                       low degree.
%   sparseToRowStart  - Row-start form of a square matrix, as Plimsor and
%                       Korvane take it.
%   rowStartToSparse  - Sparse matrix from the row-start form the modules use.
%
% Helpers
%   findAggregates    - Aggregates of a sparse matrix's graph in one call.
%   aggregationMatrix - Aggregates numbered 1..nc and the n x nc aggregation
%                       matrix.
%   plotAggregates    - Picture of a graph's aggregates at its nodes'
%                       coordinates.
%
% Multilevel solver
%   amgSetup          - Multilevel (aggregation) hierarchy for solving
%                       A * x = b.
%   amgSolve          - Solve A * x = b with a multilevel hierarchy.
%   amgPreconditioner - A multilevel cycle as a preconditioner for pcg, gmres or
%                       minres.
%   amgCycle          - One multilevel cycle of a hierarchy: an approximate
%                       solution of A * x = r.
%   amgSummary        - The levels of a multilevel hierarchy, their sizes and
%                       setup times.
%
% Multilevel kernels (compiled)
%   galerkinProduct   - Coarse operator P' * A * P of an aggregation or a
%                       sparse P.
%   jacobiProlongation - Prolongation of an aggregation smoothed along A's
%                        strong part.
%   symmetricGaussSeidel - Symmetric Gauss-Seidel sweeps on A x = b.
%   l1Jacobi          - l1-Jacobi sweeps on A x = b.
%   multilevelCycle   - One multilevel cycle of a hierarchy, compiled.
%   multilevelSolve   - The whole multilevel solve of A * x = b in one compiled
%                       call.
%   breadthFirstOrder - Breadth-first order of a sparse matrix's graph, where its
%                       numbering is scattered.
%
% Building
%   buildModules      - Compile the toolbox's modules with mex (MATLAB) or
%                       mkoctfile (Octave).
