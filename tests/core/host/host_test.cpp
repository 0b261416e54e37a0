/*
 * Checks that a Workbench passes messages and progress to the host it was built on.
 */
#include <gtest/gtest.h>

#include "support/recording_host.h"
#include "workbench.h"

namespace vrb {
namespace {

TEST(Workbench, ReachesItsHost) {
    testing::RecordingHost host;
    Workbench bench(host);
    bench.host().showMessage("Cannot open file x");
    bench.host().progress("File 1/1 x", 15000);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Cannot open file x");
    EXPECT_EQ(host.progressLabels.at(0), "File 1/1 x");
    // A progress value of 15000 is recorded as a gauge equal to kGaugeRange.
    EXPECT_EQ(host.gauges.at(0), kGaugeRange);
}

}  // namespace
}  // namespace vrb
