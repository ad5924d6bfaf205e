// The settings of a reliability run as the environment gives them: a screen size is taken only
// as the game's --size takes one, and anything else is refused with a reason, not passed over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/reliability/run_settings.h"

namespace {

using reliability::RunSettings;

TEST(RunSettings, AScreenSizeIsWidthByHeightOrRefusedWithAReason) {
    struct Case {
        const char* value;
        bool taken;
    };
    const Case cases[] = {
        {"1920x1080", true},   {"1x1", true},       {"16384x300", true},      {"683x384", true},
        {"0x576", false},      {"1024x0", false},   {"16385x576", false},     {"1024", false},
        {"1024x", false},      {"x576", false},     {"-1x576", false},        {"1024x576x2", false},
        {"1024 x 576", false}, {"1024X576", false}, {"99999999999x1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        const std::string size = RunSettings::parseScreenSize(c.value, error);
        if (c.taken) {
            EXPECT_EQ(size, c.value);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(size, "");
            EXPECT_NE(error.find(c.value), std::string::npos) << "the reason names the value: " << error;
        }
    }
}

TEST(RunSettings, TheRandomPlaysScreenComesFromItsVariable) {
    constexpr const char* kVariable = "CRAYONBOX_RUN_SETTINGS_TEST_SIZE";
    std::string error;
    ::unsetenv(kVariable);
    EXPECT_EQ(RunSettings::screenSize(kVariable, error), "") << "not set: the default screens";
    EXPECT_EQ(error, "");
    ::setenv(kVariable, "1280x800", 1);
    EXPECT_EQ(RunSettings::screenSize(kVariable, error), "1280x800");
    EXPECT_EQ(error, "");
    ::setenv(kVariable, "big", 1);
    EXPECT_EQ(RunSettings::screenSize(kVariable, error), "");
    EXPECT_NE(error.find(kVariable), std::string::npos) << error;
    ::unsetenv(kVariable);
}

}  // namespace
