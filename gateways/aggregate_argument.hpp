// The aggregate numbers of a call, (aggregate, nc) at two consecutive
// positions, as galerkinProduct and jacobiProlongation take them: n real
// doubles, each a whole number in 0..nc (0: the node is in no aggregate).
#pragma once

#include <cstdint>

#include "galerkin_product.hpp"
#include "gateway.hpp"

namespace coarsen {

/// The checked aggregate numbers, read in place.
struct AggregateArgument {
    const double* aggregate;  ///< n numbers, each whole in 0..nc
    int32_t nc;               ///< the number of aggregates, 0 or more
};

/// Reads aggregate at `position` and nc at `position + 1` for a fine level of
/// order n: Module:badSize unless aggregate holds n elements and nc is 0 or
/// more, Module:badAggregate naming the first number that is not whole in
/// 0..nc.
inline AggregateArgument readAggregateArgument(const Gateway& gateway, int position, int32_t n) {
    const DoubleArray aggregate = readDoubleArray(gateway, position, "aggregate");
    const int32_t nc = readCount(gateway, position + 1, "nc");
    requireExactly(gateway, "aggregate", aggregate.count, n, "n, the order of A");
    requireNonNegative(gateway, nc, "nc");
    const int32_t bad = findBadAggregate(aggregate.data, n, nc);
    if (bad >= 0) {
        failCall(gateway, "badAggregate", "aggregate(%d) = %g is not a whole number in 0..nc = %d",
                 bad + 1, aggregate.data[bad], nc);
    }
    return AggregateArgument{aggregate.data, nc};
}

}  // namespace coarsen
