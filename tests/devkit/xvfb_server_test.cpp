// The virtual X display: it takes clients once start() returns, each server gets a display of its
// own, the display goes away with its server, and a close request needs a display to go to.
// Skipped when Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <string>

#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "devkit/window_closer.h"
#include "devkit/xvfb_server.h"

namespace {

// What xdotool says of the display's size, or its error.
std::string screenOf(const std::string& display) {
    devkit::ChildProcess::Setup setup;
    setup.args = {"xdotool", "getdisplaygeometry"};
    setup.env = {{"DISPLAY", display}};
    const devkit::RunResult run = devkit::runToEnd(setup, 60);
    return run.status == 0 ? run.out : "status " + std::to_string(run.status) + ": " + run.err;
}

TEST(XvfbServer, TakesClientsOnADisplayOfItsOwnUntilItIsGone) {
    if (!devkit::programInPath("Xvfb") || !devkit::programInPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    std::string display;
    {
        devkit::XvfbServer first, second;
        std::string error;
        ASSERT_TRUE(first.start(error)) << error;
        ASSERT_TRUE(second.start(error)) << error;
        display = first.display();
        ASSERT_EQ(display.rfind(':', 0), 0u) << display;
        EXPECT_NE(first.display(), second.display());
        EXPECT_EQ(screenOf(first.display()), "1280 800\n");
        EXPECT_EQ(screenOf(second.display()), "1280 800\n");
    }
    EXPECT_NE(screenOf(display), "1280 800\n") << "the display outlived its server";
}

TEST(WindowCloser, ARequestToADisplayThatIsNotThereFails) {
    EXPECT_FALSE(devkit::WindowCloser::requestClose(":devkit-none", 1));
}

}  // namespace
