// The host's pending-interrupt query, for the core's InterruptCheck.
#pragma once

#include "interrupt_check.hpp"

namespace coarsen {

/// An InterruptCheck that asks the host the module is built for:
///  - Octave (its mex.h defines HAVE_OCTAVE): the interrupt state that
///    Octave's SIGINT handler raises, declared in its installed quit.h;
///  - MATLAB built with COARSEN_MATLAB_INTERRUPT_QUERY (buildModules does
///    so by default): utIsInterruptPending from MATLAB's libut, which is
///    not documented; without the switch a MATLAB module builds and works,
///    and only Ctrl-C cannot stop it;
///  - the stand-in host: its own query, which tests arm after k queries.
InterruptCheck hostInterruptCheck();

}  // namespace coarsen
