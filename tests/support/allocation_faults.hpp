// Allocation-failure injection: a replacement of the global operator new
// that throws std::bad_alloc once a budget of allocations is spent. Only the
// module's own allocations count: those the stand-in host makes for itself
// never fail here (the host's own failures are injected separately).
#pragma once

namespace coarsen::testing {

/// The next `count` allocations of the module succeed, every later one
/// throws std::bad_alloc, until disarmAllocationFaults().
void failAllocationsAfter(long count);
void disarmAllocationFaults();
/// Allocations the module made since failAllocationsAfter.
long moduleAllocations();

}  // namespace coarsen::testing
