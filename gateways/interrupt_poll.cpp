#include "interrupt_poll.hpp"

#include "mex.h"

#if defined(HAVE_OCTAVE)
// Octave's SIGINT handler sets octave_signal_caught and raises
// octave_interrupt_state above 0 while a module runs; only reading them
// here leaves the interrupt pending, so that once the module has reported
// its error Octave handles its own interrupt as it does after a built-in.
#include "quit.h"
#endif

#if defined(COARSEN_MATLAB_INTERRUPT_QUERY) && !defined(HAVE_OCTAVE) && !defined(STANDIN_MEX_H)
// Not documented by MATLAB: true once the user has pressed Ctrl-C; it
// leaves the interrupt pending for MATLAB to handle.
extern "C" bool utIsInterruptPending(void);
#endif

namespace coarsen {

namespace {

#if defined(HAVE_OCTAVE)
bool octaveInterruptPending() { return octave_interrupt_state > 0; }
#elif defined(STANDIN_MEX_H)
bool standinInterruptPending() { return mexStandinInterruptPending() != 0; }
#elif defined(COARSEN_MATLAB_INTERRUPT_QUERY)
bool matlabInterruptPending() { return utIsInterruptPending(); }
#endif

}  // namespace

InterruptCheck hostInterruptCheck() {
    InterruptCheck check;
#if defined(HAVE_OCTAVE)
    check.query = octaveInterruptPending;
#elif defined(STANDIN_MEX_H)
    // The stand-in asks its query at every count, so that small test graphs
    // are interrupted at every place the core counts its work.
    check.query = standinInterruptPending;
    check.interval = 1;
    check.workLeft = 1;
#elif defined(COARSEN_MATLAB_INTERRUPT_QUERY)
    check.query = matlabInterruptPending;
#endif
    return check;
}

}  // namespace coarsen
