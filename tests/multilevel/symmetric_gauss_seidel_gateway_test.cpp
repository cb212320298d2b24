// symmetricGaussSeidel through the stand-in host, in both mwSize
// configurations.
#include "smoother_gateway_cases.hpp"

namespace {

using namespace coarsen::testing;

TEST(SymmetricGaussSeidelGateway, GivesThePlainLoopsBitsInTheShapeOfX) {
    expectSmootherResults(mexFunction, coarsen::reference::symmetricGaussSeidel);
}

TEST(SymmetricGaussSeidelGateway, RejectsBadInputWithItsError) {
    // The list built here covers five error ids. The diagonal error is not among them, so its
    // cases are appended in the loop below.
    std::vector<GatewayErrorCase> cases =
        smootherErrorCases({"symmetricGaussSeidel:nargin", "symmetricGaussSeidel:nargout",
                            "symmetricGaussSeidel:badClass", "symmetricGaussSeidel:badScalar",
                            "symmetricGaussSeidel:badSize"});
    // Row 2's diagonal is a stored zero; row 3 has none stored.
    for (const auto& [entries, row] : std::vector<std::pair<std::vector<Triple>, const char*>>{
             {{{1, 1, 2}, {2, 2, 0}, {3, 3, 1}}, "A(2,2)"}, {{{1, 1, 2}, {2, 2, 1}}, "A(3,3)"}}) {
        // Only the diagonal is at fault: the matrix is 3 x 3, both vectors have three elements and
        // one sweep is asked for. The zero in A(2,2) has to be refused although it is stored, and
        // A(3,3) although no entry exists to look at. The text in `row` serves both as the first
        // field and as the last.
        cases.push_back({row,
                         {sparseArgument(columnsFromTriples<size_t>(3, entries)),
                          standin::makeDoubles({1, 1, 1}), standin::makeDoubles({0, 0, 0}),
                          standin::makeScalar(1)},
                         1,
                         "symmetricGaussSeidel:badDiagonal",
                         row});
    }
    expectCallErrors(mexFunction, cases);
}

TEST(SymmetricGaussSeidelGateway, EveryFailureAndInterruptIsReportedAndReleased) {
    sweepSmootherFaults(mexFunction, "symmetricGaussSeidel");
}

}  // namespace
