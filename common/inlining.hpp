// Inlining decided by the code rather than left to the compiler's budget,
// where measuring showed it matters: a search's steps that run for every
// entry are inlined into the loop that calls them even where they have a
// second, rarely taken caller, and that rarely taken path stays out of line.
#pragma once

#if defined(_MSC_VER)
#define COARSEN_ALWAYS_INLINE __forceinline
#define COARSEN_OUT_OF_LINE __declspec(noinline)
#else
#define COARSEN_ALWAYS_INLINE inline __attribute__((always_inline))
#define COARSEN_OUT_OF_LINE __attribute__((noinline))
#endif
