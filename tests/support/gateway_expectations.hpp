// What every rejected call through the stand-in host must show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "standin_host.hpp"

namespace coarsen::testing {

/// Calls `entry` and checks that it fails with `identifier` and a message
/// holding `messagePart`, leaves its arguments as they were and writes no
/// result slot beyond those asked for. `name` names the case in failures.
inline void expectCallError(standin::MexEntry entry, int nlhs,
                            const std::vector<const mxArray*>& arguments,
                            const std::string& identifier, const std::string& messagePart,
                            const std::string& name) {
    const standin::CallOutcome outcome = standin::call(entry, nlhs, arguments);
    EXPECT_TRUE(outcome.failed) << name;
    EXPECT_EQ(outcome.identifier, identifier) << name << ": " << outcome.message;
    EXPECT_NE(outcome.message.find(messagePart), std::string::npos)
        << name << ": " << outcome.message;
    EXPECT_FALSE(outcome.changedArguments) << name;
    EXPECT_FALSE(outcome.wroteOutsideSlots) << name;
    standin::destroyAll(outcome.results);
}

/// One call that must be rejected: its arguments (owned by the case until it
/// is checked), the results asked for and the error it must end with.
struct GatewayErrorCase {
    const char* name;
    std::vector<mxArray*> arguments;
    int nlhs;
    const char* identifier;
    const char* messagePart;  ///< the message names the argument at fault
};

/// Checks every case with expectCallError, destroying its arguments after.
inline void expectCallErrors(standin::MexEntry entry, std::vector<GatewayErrorCase>& cases) {
    for (GatewayErrorCase& c : cases) {
        const standin::OwnedArguments arguments{std::move(c.arguments)};
        expectCallError(entry, c.nlhs, arguments.list(), c.identifier, c.messagePart, c.name);
    }
}

}  // namespace coarsen::testing
