// Whether the weight passes may work on two doubles per instruction: SSE2,
// whose packed products, sums, divisions and comparisons are the scalar
// IEEE operations lane by lane, so that they give the same bits. x86-64
// always has it; a 32-bit x86 build has it where its compiler targets it.
// Elsewhere the passes take one entry at a time.
#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define COARSEN_PAIRED_DOUBLES 1
#endif
