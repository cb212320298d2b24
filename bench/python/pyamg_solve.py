"""Solve the exported systems with PyAMG, the benchmark peer of the multilevel solver.

Usage: pyamg_solve.py PEER_FOLDER PYAMG_BUILD SYSTEM_FILE

SYSTEM_FILE (written by bench/octave/benchSolver.m) holds, little-endian: n and nnz as
int64, the column starts (n + 1, int64, 0-based), the row indices (nnz, int64, 0-based),
the values (nnz, float64) and b (n, float64) of a sparse matrix in compressed columns.
Prints one line per solver: name, setup seconds, solve seconds, iterations, relative
residual, to the same tolerance as ours (1e-8), with CG as the outer method.
"""
import sys
import time

import numpy as np

sys.path.insert(0, sys.argv[1])
import pyamg_peer  # noqa: E402

pyamg = pyamg_peer.load(sys.argv[2])
import scipy.sparse as sp  # noqa: E402

with open(sys.argv[3], "rb") as f:
    n, nnz = np.fromfile(f, dtype="<i8", count=2)
    starts = np.fromfile(f, dtype="<i8", count=n + 1)
    rows = np.fromfile(f, dtype="<i8", count=nnz)
    values = np.fromfile(f, dtype="<f8", count=nnz)
    b = np.fromfile(f, dtype="<f8", count=n)
A = sp.csc_matrix((values, rows, starts), shape=(n, n)).tocsr()

for name, build in (("smoothed_aggregation", pyamg.smoothed_aggregation_solver),
                    ("ruge_stuben", pyamg.ruge_stuben_solver)):
    started = time.perf_counter()
    ml = build(A)
    setup = time.perf_counter() - started
    residuals = []
    started = time.perf_counter()
    x = ml.solve(b, x0=np.zeros(n), tol=1e-8, accel="cg", maxiter=500, residuals=residuals)
    solve = time.perf_counter() - started
    relres = np.linalg.norm(b - A @ x) / np.linalg.norm(b)
    print(f"{name} {setup:.6f} {solve:.6f} {len(residuals) - 1} {relres:.3e}", flush=True)
