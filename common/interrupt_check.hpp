// Stopping a long call when the user asks (Ctrl-C). The core counts the work
// of its loops whose length is not bounded by a small multiple of n + nnz,
// and every so much work asks the host, through a query the gateway
// supplies, whether an interrupt is pending. When one is, it throws
// Interrupted: the unwinding releases every working object, and the gateway
// reports Module:interrupted once nothing with a destructor is left.
#pragma once

#include <cstdint>

namespace coarsen {

/// Thrown by the core when the host has an interrupt pending.
struct Interrupted {};

/// The host's pending-interrupt query: true once the user has asked to stop.
using InterruptQuery = bool (*)();

/// Work between two queries on a real host, in units of one entry scanned
/// or one node handled (a nanosecond or a few each): a query every
/// millisecond or so, far too rare to cost anything, and even where a unit
/// stands for far more work (the weights a tie between two closed paths
/// computes) well within a tenth of a second.
constexpr int64_t workBetweenQueries = int64_t{1} << 18;

/// The core's side of the interrupt: the query, and the work left until it
/// is asked next.
struct InterruptCheck {
    InterruptQuery query = nullptr;         ///< nullptr: never interrupted
    int64_t interval = workBetweenQueries;  ///< work between two queries, at least 1
    int64_t workLeft = workBetweenQueries;  ///< work until the next query
};

/// Asks the query now and starts a new interval; throws Interrupted when an
/// interrupt is pending.
void queryInterrupt(InterruptCheck& check);

/// Counts `work` units (0 or more) and asks the query once an interval is
/// used up.
inline void countWork(InterruptCheck& check, int64_t work) {
    check.workLeft -= work;
    if (check.workLeft <= 0) {
        queryInterrupt(check);
    }
}

}  // namespace coarsen
