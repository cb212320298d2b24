// l1Jacobi through the stand-in host, in both mwSize configurations.
#include "smoother_gateway_cases.hpp"

namespace {

using namespace coarsen::testing;

// The shared smoother cases take the gateway's entry point and the plain reference loop as
// functions, so only what is particular to l1Jacobi stands here: its reference, its error
// identifiers and its name.
TEST(L1JacobiGateway, GivesThePlainLoopsBitsInTheShapeOfX) {
    expectSmootherResults(mexFunction, coarsen::reference::l1Jacobi);
}

TEST(L1JacobiGateway, RejectsBadInputWithItsError) {
    std::vector<GatewayErrorCase> cases =
        smootherErrorCases({"l1Jacobi:nargin", "l1Jacobi:nargout", "l1Jacobi:badClass",
                            "l1Jacobi:badScalar", "l1Jacobi:badSize"});
    expectCallErrors(mexFunction, cases);
}

TEST(L1JacobiGateway, EveryFailureAndInterruptIsReportedAndReleased) {
    sweepSmootherFaults(mexFunction, "l1Jacobi");
}

}  // namespace
