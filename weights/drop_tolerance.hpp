// The one rule by which an entry of the weight matrix counts as present.
#pragma once

namespace coarsen {

/// An entry counts as present only when its value is greater than this.
constexpr double dropTolerance = 1e-16;

/// value > dropTolerance: strict, so exactly 1e-16, zero, negative values and
/// NaN are left out, while +Inf is kept.
inline bool isKept(double value) { return value > dropTolerance; }

}  // namespace coarsen
