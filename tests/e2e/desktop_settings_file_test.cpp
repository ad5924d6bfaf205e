// The settings file: what each line sets, the warning a line that cannot be read gives (with its
// file and line, the rest of the file still applying), which file wins, and that the command line
// wins over them all and a headless run reads none.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/settings_file.h"
#include "devkit/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using desktop::CommandLine;
using desktop::PixelSize;
using desktop::Settings;
using desktop::SettingsFile;

Settings parsed(const std::string& text, std::vector<std::string>& warnings, const std::string& home = "/home/ann") {
    Settings settings;
    SettingsFile::parse(text, "crayonbox.conf", home, settings, warnings);
    return settings;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(SettingsFile, EachLineSetsItsSetting) {
    struct Case {
        std::string text;
        Settings gives;
    };
    const auto with = [](auto set) {
        Settings s;
        set(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"fullscreen = true", with([](Settings& s) { s.fullscreen = true; })},
        {"fullscreen=false", with([](Settings& s) { s.fullscreen = false; })},
        {"  mute\t=\ttrue  ", with([](Settings& s) { s.mute = true; })},
        {"kiosk = true\r", with([](Settings& s) { s.kiosk = true; })},
        {"window = 800x450", with([](Settings& s) { s.window = PixelSize{800, 450}; })},
        {"language = en", with([](Settings& s) { s.language = "en"; })},
        {"language = zh # for the little ones", with([](Settings& s) { s.language = "zh"; })},
        {"data-dir = /srv/pictures", with([](Settings& s) { s.dataDir = "/srv/pictures"; })},
        {"data-dir = ~/Pictures/crayonbox", with([](Settings& s) { s.dataDir = "/home/ann/Pictures/crayonbox"; })},
        {"data-dir = ~", with([](Settings& s) { s.dataDir = "/home/ann"; })},
        {"data-dir = saves/class#2", with([](Settings& s) { s.dataDir = "saves/class#2"; })},
        {"data-dir = ~ann/x", with([](Settings& s) { s.dataDir = "~ann/x"; })},
        {"pictures-dir = none", with([](Settings& s) { s.picturesDir = "none"; })},
        {"pictures-dir = ~/Bilder/Crayonbox", with([](Settings& s) { s.picturesDir = "/home/ann/Bilder/Crayonbox"; })},
        {"pictures-dir = /srv/class 2", with([](Settings& s) { s.picturesDir = "/srv/class 2"; })},
        {"# only a comment\n\n   \n", Settings{}},
        {"\xEF\xBB\xBFmute = true", with([](Settings& s) { s.mute = true; })},
        {"mute = true\nmute = false", with([](Settings& s) { s.mute = false; })},
        {"window = 640x480\nfullscreen = true\nlanguage = en\n",
         with([](Settings& s) {
             s.window = PixelSize{640, 480};
             s.fullscreen = true;
             s.language = "en";
         })},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        EXPECT_EQ(parsed(c.text, warnings), c.gives) << "'" << c.text << "'";
        EXPECT_TRUE(warnings.empty()) << "'" << c.text << "'\n" << joined(warnings);
    }
}

TEST(SettingsFile, ALineThatCannotBeReadIsNamedAndTheRestApplies) {
    struct Case {
        std::string line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"colour = red", "unknown setting 'colour'"},
        {"Fullscreen = true", "unknown setting 'Fullscreen'"},
        {"just words", "no '='"},
        {"= true", "unknown setting ''"},
        {"fullscreen = yes", "fullscreen: 'yes' is not true or false"},
        {"mute = TRUE", "mute: 'TRUE' is not true or false"},
        {"kiosk =", "kiosk: '' is not true or false"},
        {"window = huge", "window: 'huge' is not a size like 1024x576"},
        {"window = 99999x600", "window: '99999x600' is too large"},
        {"language = fr", "language: 'fr' is not a language of the game"},
        {"data-dir =", "data-dir: '' is not a folder"},
        {"pictures-dir =", "pictures-dir: '' is not a folder or none"},
    };
    for (const auto& c : cases) {
        // The bad line third, between good ones: both of those still apply.
        const std::string text = "mute = true\n# a comment\n" + c.line + "\nwindow = 800x450\n";
        std::vector<std::string> warnings;
        const Settings settings = parsed(text, warnings);
        ASSERT_EQ(warnings.size(), 1u) << c.line << "\n" << joined(warnings);
        EXPECT_EQ(warnings[0].rfind("crayonbox.conf:3: ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        EXPECT_EQ(settings.mute, true) << c.line;
        EXPECT_EQ(settings.window, (PixelSize{800, 450})) << c.line;
        EXPECT_FALSE(settings.fullscreen || settings.kiosk || settings.language || settings.dataDir) << c.line;
    }
}

TEST(SettingsFile, AHomeFolderIsNeededForTilde) {
    std::vector<std::string> warnings;
    const Settings settings = parsed("\ndata-dir = ~/pictures\n", warnings, "");
    EXPECT_FALSE(settings.dataDir);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("crayonbox.conf:2: data-dir", 0), 0u) << warnings[0];
    EXPECT_EQ(parsed("data-dir = ~/p", warnings, "/home/bo/").dataDir, "/home/bo/p");
}

TEST(SettingsFile, WhereTheFilesAreLookedFor) {
    struct Case {
        const char* configHome;
        const char* configDirs;
        const char* home;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "/home/ann", {"/home/ann/.config/crayonbox/crayonbox.conf", "/etc/xdg/crayonbox/crayonbox.conf"}},
        {"", "", "/home/ann", {"/home/ann/.config/crayonbox/crayonbox.conf", "/etc/xdg/crayonbox/crayonbox.conf"}},
        {"/cfg/", "/a:/b/", "/home/ann",
         {"/cfg/crayonbox/crayonbox.conf", "/a/crayonbox/crayonbox.conf", "/b/crayonbox/crayonbox.conf"}},
        {"relative", "/a::rel:/b", "/home/ann",
         {"/a/crayonbox/crayonbox.conf", "/b/crayonbox/crayonbox.conf"}},
        {nullptr, nullptr, nullptr, {"/etc/xdg/crayonbox/crayonbox.conf"}},
        {nullptr, "/school", "", {"/school/crayonbox/crayonbox.conf"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFile::searchPath(c.configHome, c.configDirs, c.home), c.files)
            << (c.configHome ? c.configHome : "unset") << " | " << (c.configDirs ? c.configDirs : "unset");
}

// The user's file over the first system folder's, that over the second's; the command line over all.
TEST(SettingsFile, TheUserWinsOverTheSchoolAndTheCommandLineOverBoth) {
    devkit::TempDir dir;
    fs::create_directories(dir.file("user/crayonbox"));
    fs::create_directories(dir.file("sys1/crayonbox"));
    fs::create_directories(dir.file("sys2/crayonbox"));
    dir.write("user/crayonbox/crayonbox.conf", "language = en\n");
    dir.write("sys1/crayonbox/crayonbox.conf", "language = zh\nmute = true\nwindow = 800x450\n");
    dir.write("sys2/crayonbox/crayonbox.conf",
              "mute = false\nwindow = 640x360\nkiosk = true\ncolour = red\npictures-dir = none\n");
    const auto files = SettingsFile::searchPath(dir.file("user").c_str(),
                                                (dir.file("sys1") + ":" + dir.file("sys2")).c_str(), "/home/ann");
    std::vector<std::string> warnings;
    const Settings settings = SettingsFile::load(files, "/home/ann", warnings);
    EXPECT_EQ(settings.language, "en");
    EXPECT_EQ(settings.mute, true);
    EXPECT_EQ(settings.window, (PixelSize{800, 450}));
    EXPECT_EQ(settings.kiosk, true);
    EXPECT_FALSE(settings.fullscreen);
    ASSERT_EQ(warnings.size(), 1u) << joined(warnings);
    EXPECT_EQ(warnings[0], dir.file("sys2/crayonbox/crayonbox.conf") + ":4: unknown setting 'colour'");
    EXPECT_EQ(settings.picturesDir, "none");

    const auto parse = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "crayonbox");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        return CommandLine::parse(int(argv.size()), argv.data(), [&](std::vector<std::string>& w) {
            return SettingsFile::load(files, "/home/ann", w);
        });
    };
    const auto fromFiles = parse({});
    ASSERT_TRUE(fromFiles.run) << fromFiles.error;
    EXPECT_EQ(fromFiles.options.language, "en");
    EXPECT_TRUE(fromFiles.options.mute);
    EXPECT_TRUE(fromFiles.options.kiosk);
    EXPECT_EQ(fromFiles.options.windowSize, (PixelSize{800, 450}));
    EXPECT_EQ(fromFiles.warnings, warnings);

    EXPECT_EQ(fromFiles.options.picturesDir, "none");

    const auto overridden =
        parse({"--lang", "zh", "--window", "1280x720", "--data-dir", "mine", "--pictures-dir", "/srv/copies"});
    ASSERT_TRUE(overridden.run) << overridden.error;
    EXPECT_EQ(overridden.options.language, "zh");
    EXPECT_EQ(overridden.options.windowSize, (PixelSize{1280, 720}));
    EXPECT_EQ(overridden.options.dataDir, "mine");
    EXPECT_EQ(overridden.options.picturesDir, "/srv/copies");
    EXPECT_TRUE(overridden.options.mute) << "what the command line does not say still comes from the files";
}

TEST(SettingsFile, AHeadlessRunAndHelpReadNoSettings) {
    devkit::TempDir dir;
    const std::string script = dir.write("play.txt", "frames 1\n");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--headless", "--script", script}, {"--help"}, {"--version"}, {"--fly"}}) {
        args.insert(args.begin(), "crayonbox");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        bool read = false;
        const auto r = CommandLine::parse(int(argv.size()), argv.data(), [&](std::vector<std::string>&) {
            read = true;
            Settings s;
            s.language = "en";
            return s;
        });
        EXPECT_FALSE(read) << args[1];
        EXPECT_TRUE(r.options.language.empty()) << args[1];
    }
}

TEST(SettingsFile, AFileThatCannotBeReadIsAWarningAndAMissingOneIsSilent) {
    devkit::TempDir dir;
    fs::create_directories(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    dir.write("large", std::string(SettingsFile::kMaxBytes + 1, '#'));
    dir.write("file", "mute = true\n");
    const std::string unreadable = dir.write("unreadable", "mute = true\n");
    ::chmod(unreadable.c_str(), 0);
    struct Case {
        std::string path;
        std::string says;  // empty: silent
    };
    std::vector<Case> cases = {
        {dir.file("missing"), ""},
        {dir.file("file/below-a-file"), ""},
        {dir.file("folder"), "is a folder"},
        {dir.file("fifo"), "is not a plain file"},
        {dir.file("large"), "too large"},
    };
    if (::geteuid() != 0) cases.push_back({unreadable, "cannot be read"});  // root reads it all the same
    for (const auto& c : cases) {
        Settings settings;
        std::vector<std::string> warnings;
        SettingsFile::readFile(c.path, "", settings, warnings);
        EXPECT_EQ(settings, Settings{}) << c.path;
        if (c.says.empty()) {
            EXPECT_TRUE(warnings.empty()) << c.path << "\n" << joined(warnings);
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.path << "\n" << joined(warnings);
            EXPECT_EQ(warnings[0].rfind(c.path + ": ", 0), 0u) << warnings[0];
            EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        }
    }
    // Beside the ones that cannot be read, the one that can still applies.
    std::vector<std::string> warnings;
    const Settings settings =
        SettingsFile::load({dir.file("folder"), dir.file("fifo"), dir.file("file")}, "", warnings);
    EXPECT_EQ(settings.mute, true);
    EXPECT_EQ(warnings.size(), 2u) << joined(warnings);
}

}  // namespace
