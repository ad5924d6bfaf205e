// The desktop binary's options: what each accepted command line means, and that every bad one
// is refused with exit status 2 and the usage.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/game_language.h"
#include "devkit/temp_dir.h"

namespace {

using desktop::CommandLine;
using desktop::PixelSize;

// Builds the argument array the way main() would get it. argv only points into args, so args is
// taken by value and lives through the call. argv has no closing null entry, so argc is the one
// bound the parser gets.
CommandLine::Result parse(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken: inserting at the front moves the
    // strings, and pointers from c_str() taken earlier would dangle.
    args.insert(args.begin(), "crayonbox");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return CommandLine::parse(static_cast<int>(argv.size()), argv.data());
}

TEST(DesktopCommandLine, NoArgumentsOpensTheDefaultWindow) {
    const auto r = parse({});
    ASSERT_TRUE(r.run) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.windowSize, (PixelSize{1024, 576}));
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.kiosk);
    EXPECT_FALSE(r.options.mute);
    EXPECT_FALSE(r.options.verbose);
    EXPECT_TRUE(r.options.traceFile.empty());
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_TRUE(r.options.assetDir.empty());
    EXPECT_TRUE(r.options.language.empty()) << "the locale decides";
}

TEST(DesktopCommandLine, LangNamesTheLanguageOfTheWordsInEitherRun) {
    devkit::TempDir dir;
    // A headless run is refused at parse time when its script does not exist, so the tests of
    // accepted headless lines need a real file on disk.
    const std::string script = dir.write("play.txt", "frames 1\n");
    for (const char* language : {"en", "zh"}) {
        const auto window = parse({"--lang", language});
        ASSERT_TRUE(window.run) << window.error;
        EXPECT_EQ(window.options.language, language);
        const auto headless = parse({"--headless", "--script", script, "--lang", language});
        ASSERT_TRUE(headless.run) << headless.error;
        EXPECT_EQ(headless.options.language, language);
    }
}

// A kiosk is a window run, alone or with the window's other options.
TEST(DesktopCommandLine, KioskIsAWindowRun) {
    const std::vector<std::vector<std::string>> lines = {
        {"--kiosk"},
        {"--kiosk", "--fullscreen"},
        {"--window", "800x450", "--kiosk", "--mute", "--lang", "en"},
    };
    for (const auto& line : lines) {
        const auto r = parse(line);
        ASSERT_TRUE(r.run) << line.size() << " arguments: " << r.error;
        EXPECT_TRUE(r.options.kiosk);
        EXPECT_FALSE(r.options.headless);
    }
}

TEST(DesktopCommandLine, WindowOptions) {
    const auto r = parse({"--data-dir", "saves", "--assets", "art", "--window", "800x450", "--fullscreen", "--mute",
                          "--verbose", "--trace", "run.jsonl", "--pictures-dir", "none"});
    ASSERT_TRUE(r.run) << r.error;
    EXPECT_EQ(r.options.picturesDir, "none");
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.dataDir, "saves");
    EXPECT_EQ(r.options.assetDir, "art");
    EXPECT_EQ(r.options.windowSize, (PixelSize{800, 450}));
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_TRUE(r.options.mute);
    EXPECT_TRUE(r.options.verbose);
    EXPECT_EQ(r.options.traceFile, "run.jsonl");
}

TEST(DesktopCommandLine, HeadlessOptions) {
    devkit::TempDir dir;
    const std::string script = dir.write("play.txt", "frames 1\n");
    // A lone "-" is accepted as the value of --trace and kept as it is, although it begins like an
    // option. --size fills headlessSize; the window's size has a field and an option of its own.
    const auto r = parse({"--headless", "--script", script, "--size", "640x480", "--trace", "-", "--data-dir", "d",
                          "--assets", "a"});
    ASSERT_TRUE(r.run) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scriptFile, script);
    EXPECT_EQ(r.options.headlessSize, (PixelSize{640, 480}));
    EXPECT_EQ(r.options.traceFile, "-");
    EXPECT_EQ(r.options.dataDir, "d");
    EXPECT_EQ(r.options.assetDir, "a");

    // Without --size a headless run has the same default as a window, 1024x576.
    const auto plain = parse({"--headless", "--script", script});
    ASSERT_TRUE(plain.run) << plain.error;
    EXPECT_EQ(plain.options.headlessSize, (PixelSize{1024, 576}));
}

TEST(DesktopCommandLine, HelpAndVersionPrintAndExitZero) {
    const auto help = parse({"--help"});
    EXPECT_FALSE(help.run);
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* option : {"--data-dir", "--pictures-dir", "--assets", "--window", "--fullscreen", "--mute", "--verbose", "--trace",
                               "--headless", "--script", "--size", "--lang", "--version"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option << " is not in the help:\n" << help.output;

    const auto version = parse({"--version"});
    EXPECT_FALSE(version.run);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "crayonbox " CRAYONBOX_VERSION "\n");
}

TEST(DesktopCommandLine, BadCommandLinesExitTwoWithTheUsage) {
    devkit::TempDir dir;
    const std::string script = dir.write("play.txt", "frames 1\n");
    struct Case {
        std::vector<std::string> args;
        std::string says;  // part of the message naming what was wrong
    };
    const std::vector<Case> cases = {
        {{"--fly"}, "--fly"},
        {{"stray"}, "stray"},
        {{"--trace"}, "--trace"},
        {{"--window", "800"}, "'800'"},
        {{"--window", "0x600"}, "'0x600'"},
        {{"--window", "800x600x2"}, "'800x600x2'"},
        {{"--window", "-800x600"}, "--window"},
        {{"--window", "800x"}, "'800x'"},
        {{"--window", "99999x600"}, "'99999x600' is too large"},
        {{"--window", "100000x100000"}, "'100000x100000' is too large"},
        {{"--window", "800x99999999999999999999"}, "is too large"},
        {{"--window", "99999x"}, "'99999x' is not a size"},
        {{"--headless", "--script", script, "--size", "640x16385"}, "'640x16385' is too large"},
        {{"--headless"}, "--script"},
        {{"--script", script}, "--headless"},
        {{"--size", "640x480"}, "--size"},
        {{"--headless", "--script", script, "--size", "640by480"}, "'640by480'"},
        {{"--headless", "--script", script, "--window", "800x600"}, "--window"},
        {{"--headless", "--script", script, "--fullscreen"}, "--fullscreen"},
        {{"--headless", "--script", script, "--kiosk"}, "--kiosk"},
        {{"--kiosk", "--headless", "--script", script}, "--kiosk"},
        {{"--headless", "--script", dir.file("no-such-script.txt")}, "no-such-script.txt"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--pictures-dir", ""}, "--pictures-dir"},
        {{"--assets", ""}, "--assets"},
        {{"--lang", "fr"}, "'fr'"},
        {{"--lang", "EN"}, "'EN'"},
        {{"--lang", "zh_CN"}, "'zh_CN'"},
        {{"--lang", ""}, "--lang"},
        {{"--lang"}, "--lang"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "] ";
        const auto r = parse(c.args);
        EXPECT_FALSE(r.run) << shown;
        EXPECT_EQ(r.exitStatus, 2) << shown;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << shown << "\n" << r.error;
        EXPECT_NE(r.error.find("usage: crayonbox"), std::string::npos) << shown << "\n" << r.error;
        EXPECT_TRUE(r.output.empty()) << shown;
    }
}

// The locale as POSIX looks it up for messages: LC_ALL, then LC_MESSAGES, then LANG, the first
// that is set and not empty. Chinese for a Chinese locale and for none; English for any other.
TEST(GameLanguage, ComesFromTheLocale) {
    // A null pointer stands for a variable that is not set, an empty string for one that is set to
    // nothing. Both are passed over in the lookup.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    // The first variable with a value decides alone, even when it names no language: LC_ALL=C with
    // LANG=en_US.UTF-8 gives zh, because C counts as no locale and LANG is not asked. The language
    // part is compared whole, so zhx_XX is not Chinese although it begins with zh.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "zh"},
        {"", "", "", "zh"},
        {nullptr, nullptr, "C", "zh"},
        {nullptr, nullptr, "POSIX", "zh"},
        {nullptr, nullptr, "C.UTF-8", "zh"},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "zh_TW.Big5", "zh"},
        {nullptr, nullptr, "zh", "zh"},
        {nullptr, nullptr, "en_US.UTF-8", "en"},
        {nullptr, nullptr, "de_DE@euro", "en"},
        {nullptr, nullptr, "zhx_XX", "en"},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "en"},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh"},
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en"},
        {"C", "en_US.UTF-8", "en_US.UTF-8", "zh"},
        {"", "", "fr_FR.UTF-8", "en"},
        {"", "zh_HK.UTF-8", "fr_FR.UTF-8", "zh"},
    };
    for (const Case& c : cases) {
        // Null is handled apart because a std::string must not be built from a null pointer.
        const auto shown = [](const char* v) { return v ? "'" + std::string(v) + "'" : std::string("unset"); };
        EXPECT_EQ(desktop::GameLanguage::fromLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << "LC_ALL " << shown(c.lcAll) << ", LC_MESSAGES " << shown(c.lcMessages) << ", LANG " << shown(c.lang);
    }
    EXPECT_EQ(desktop::GameLanguage::windowTitle("zh"), "蜡笔盒");
    EXPECT_EQ(desktop::GameLanguage::windowTitle("en"), "Crayonbox");
}

TEST(DesktopCommandLine, SizesAreWidthByHeight) {
    using Reading = CommandLine::SizeReading;
    PixelSize size;
    ASSERT_EQ(CommandLine::parseSize("1x1", size), Reading::Ok);
    EXPECT_EQ(size, (PixelSize{1, 1}));
    ASSERT_EQ(CommandLine::parseSize("2560x1440", size), Reading::Ok);
    EXPECT_EQ(size, (PixelSize{2560, 1440}));
    // 16384 is the largest side allowed, and both sides may have it at once; the rows below with
    // 16385 are the first values past it.
    ASSERT_EQ(CommandLine::parseSize("16384x16384", size), Reading::Ok);
    EXPECT_EQ(size, (PixelSize{16384, 16384}));
    // Only digits, a small x and digits make a size, with no sign, space or fraction. Zero counts
    // as malformed, not as out of range. In 16385x1.5 the width is too large and the height
    // malformed, and the malformed part wins, so the whole text has to be read before TooLarge is
    // returned.
    const std::vector<std::pair<const char*, Reading>> bad = {
        {"", Reading::NotASize},          {"x", Reading::NotASize},         {"1024", Reading::NotASize},
        {"1024x", Reading::NotASize},     {"x576", Reading::NotASize},      {"1024X576", Reading::NotASize},
        {"1024 x576", Reading::NotASize}, {"1024x576 ", Reading::NotASize}, {"+5x5", Reading::NotASize},
        {"5x-5", Reading::NotASize},      {"0x0", Reading::NotASize},       {"1.5x2", Reading::NotASize},
        {"16385x10", Reading::TooLarge},  {"10x16385", Reading::TooLarge},  {"99999999999999999999x1", Reading::TooLarge},
        {"16385x1.5", Reading::NotASize}, {"16385x", Reading::NotASize},
    };
    for (const auto& [text, reading] : bad) {
        // 7x7 is a marker that none of the texts spell: a reading that fails must leave the
        // caller's size as it was, even when the width alone was readable.
        PixelSize untouched{7, 7};
        EXPECT_EQ(CommandLine::parseSize(text, untouched), reading) << "'" << text << "'";
        EXPECT_EQ(untouched, (PixelSize{7, 7})) << "'" << text << "'";
    }
}

}  // namespace
