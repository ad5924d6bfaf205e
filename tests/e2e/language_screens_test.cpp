// The words on screen through the binary: the locale (or --lang) picks the language, and every
// screen with words differs between the languages only where it says something; a screen
// without words is the same in both.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devkit/run_result.h"
#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// A box of screen pixels, rows counted from the top as in a screenshot.
struct Box {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where each screen of the script says something, with a margin for outlines and the JPEG's blocks.
const Box kTitleName{180, 40, 820, 250};
const Box kExitTip{404, 508, 620, 574};
const Box kHelpTitle{30, 18, 282, 110};
const std::map<std::string, std::vector<Box>> kWordsOn = {
    {"title.png", {kTitleName}},
    {"title_exit_tip.png", {kTitleName, kExitTip}},
    {"help_1.png", {kHelpTitle, {120, 325, 250, 385}}},
    {"help_2.png", {kHelpTitle}},
    {"help_3.png", {kHelpTitle, {425, 282, 500, 316}}},
    {"select.png", {{134, 357, 288, 419}, {434, 357, 588, 419}, {734, 357, 888, 419}}},
    {"colouring.png", {{131, 360, 291, 425}, {431, 360, 591, 425}, {731, 360, 891, 425}}},
    {"gallery_empty.png", {{384, 16, 640, 112}, {396, 220, 650, 376}}},
    {"animals.png", {}},
    {"doodle.png", {}},
};

// The script's screenshots of one run, by file name.
std::map<std::string, engine::Image> screensOf(const std::vector<std::string>& extraArgs, const Env& env) {
    devkit::TempDir dir;
    std::vector<std::string> args = {"--headless", "--script",
                                     std::string(CRAYONBOX_E2E_SCRIPTS) + "/language_screens.txt", "--data-dir",
                                     dir.file("data")};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const devkit::RunResult run = e2e::runGame(args, env, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, engine::Image> screens;
    for (const auto& [name, boxes] : kWordsOn) {
        engine::Image shot;
        EXPECT_TRUE(e2e::loadImage(dir.file(name), shot)) << name << " was not written";
        screens[name] = std::move(shot);
    }
    return screens;
}

// A locale of LANG only: LC_ALL and LC_MESSAGES empty, which counts as not set.
Env lang(const std::string& value) { return {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", value}}; }

bool samePixel(const engine::Image& a, const engine::Image& b, int x, int y) {
    const std::uint8_t* p = a.at(x, y);
    const std::uint8_t* q = b.at(x, y);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// Empty when the two runs drew every screen alike, pixel for pixel; otherwise which differ.
std::string differences(const std::map<std::string, engine::Image>& a, const std::map<std::string, engine::Image>& b) {
    std::string found;
    for (const auto& [name, boxes] : kWordsOn) {
        const engine::Image& x = a.at(name);
        const engine::Image& y = b.at(name);
        if (x.width != y.width || x.height != y.height || x.pixels != y.pixels) found += " " + name;
    }
    return found;
}

TEST(LanguageScreens, TheLocaleOrLangPicksTheWordsAndOnlyTheWordsDiffer) {
    const auto none = screensOf({}, lang(""));
    const auto chineseLocale = screensOf({}, lang("zh_CN.UTF-8"));
    const auto englishLocale = screensOf({}, lang("en_US.UTF-8"));
    const auto chineseByLang = screensOf({"--lang", "zh"}, lang("en_US.UTF-8"));
    const auto englishByLang = screensOf({"--lang", "en"}, lang("zh_CN.UTF-8"));
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(differences(none, chineseLocale), "") << "no locale is Chinese";
    EXPECT_EQ(differences(none, chineseByLang), "") << "--lang zh wins over an English locale";
    EXPECT_EQ(differences(englishLocale, englishByLang), "") << "--lang en wins over a Chinese locale";

    for (const auto& [name, boxes] : kWordsOn) {
        const engine::Image& zh = none.at(name);
        const engine::Image& en = englishLocale.at(name);
        ASSERT_EQ(zh.width, 1024) << name;
        ASSERT_EQ(zh.height, 576) << name;
        ASSERT_EQ(en.width, zh.width) << name;
        ASSERT_EQ(en.height, zh.height) << name;
        std::vector<int> changedIn(boxes.size(), 0);
        int outside = 0;
        for (int y = 0; y < zh.height; ++y) {
            for (int x = 0; x < zh.width; ++x) {
                if (samePixel(zh, en, x, y)) continue;
                bool inBox = false;
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    if (boxes[i].contains(x, y)) {
                        ++changedIn[i];
                        inBox = true;
                    }
                }
                if (!inBox && ++outside <= 3) ADD_FAILURE() << name << " differs at (" << x << ", " << y << "), away from its words";
            }
        }
        EXPECT_EQ(outside, 0) << name;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_GT(changedIn[i], 50) << name << ": the words at (" << boxes[i].left << ", " << boxes[i].top
                                        << ") are the same in both languages";
    }
}

}  // namespace
