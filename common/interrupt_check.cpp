/*
 * Polls the host once countWork's budget runs out.
 */
#include "interrupt_check.hpp"

namespace coarsen {

void queryInterrupt(InterruptCheck& check) {
    // Reset before any throw; overshoot is dropped.
    check.workLeft = check.interval;
    if (check.query != nullptr && check.query()) {
        throw Interrupted{};
    }
}

}  // namespace coarsen
