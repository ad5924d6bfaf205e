#include "bench/binary_figures.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/present_counter.h"
#include "bench/sample_set.h"
#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "devkit/xvfb_server.h"
#include "kit/game_layout.h"

namespace bench {

namespace {

namespace fs = std::filesystem;
using devkit::ChildProcess;

// This is the limit for one wait, not for a whole figure: a tour of many steps may take far longer
// in total.
constexpr double kPatience = 30;  // seconds any one step may take before the figure is given up

// Gives "" for a file that cannot be opened, so a trace the game has not created yet reads as one
// without events and the wait goes on. The stream is copied to its end without asking for a size,
// because files under /proc report a size of zero.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// mkdtemp replaces the six X's in place, so `pattern` itself becomes the path of the new
// directory. Gives "" when it cannot be made.
std::string freshDir() {
    std::string pattern = (fs::temp_directory_path() / "crayonbox-bench-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

// Follows the trace file the game writes as it plays.
class TraceFollower {
public:
    // Keeps a reference to the process, so the ChildProcess must outlive the follower.
    TraceFollower(std::string path, ChildProcess& game) : path_(std::move(path)), game_(game) {}
    // Waits until the trace holds `part` after what earlier waits found; false on timeout or when
    // the game ended first.
    bool waitFor(const std::string& part, double seconds = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // The whole file is read again on each round, so `from_` stays a valid offset as long
            // as the trace only grows. An event that is half written does not match yet and is
            // found on a later round.
            const std::string text = readAll(path_);
            const std::size_t at = text.find(part, from_);
            if (at != std::string::npos) {
                // Stepping past the match makes a later wait for the same scene need a new event.
                // The tour relies on this, as it returns to "Ctianse" several times.
                from_ = at + part.size();
                return true;
            }
            // Checked after the search, so an event already in the trace counts even when the game
            // has ended by the time of the call.
            if (!game_.running() || std::chrono::steady_clock::now() > deadline) return false;
            // The pause can delay the end of a measured start by about 0.2 ms, little beside the
            // milliseconds reported there.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // The quote after the name keeps "Cbaocun" from matching "Cbaocunci".
    bool waitForScene(const std::string& name) { return waitFor("\"ev\":\"scene\",\"name\":\"" + name + "\"}"); }

private:
    std::string path_;
    ChildProcess& game_;
    std::size_t from_ = 0;
};

// The most memory the process has held so far (VmHWM), in KiB; 0 when it cannot be read.
long peakKiBSoFar(pid_t pid) {
    std::istringstream status(readAll("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    // The line reads like "VmHWM:   51200 kB": atol starts after the six characters of the label,
    // skips the blanks and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Runs xdotool on the display; what it wrote, or "" when it failed.
std::string xdotool(const std::string& display, const std::vector<std::string>& args) {
    // A failed command and one that prints nothing both give "", so for moves, clicks and keys the
    // caller learns of a failure from the trace, when the expected scene does not come.
    ChildProcess::Setup run;
    run.args = {"xdotool"};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.env = {{"DISPLAY", display}};
    const devkit::RunResult done = devkit::runToEnd(run, kPatience);
    return done.status == 0 ? done.out : std::string();
}

// The game's window on the display (its id), found once it shows; "" when it does not.
std::string gameWindow(const std::string& display) {
    // --sync makes xdotool itself wait for the window to appear; the time limit in xdotool() above
    // ends that wait if it does not.
    std::string window = xdotool(display, {"search", "--sync", "--onlyvisible", "--classname", "^crayonbox$"});
    // Keeps the first id when several windows match. Without a newline, find gives npos and the
    // whole text stays.
    window = window.substr(0, window.find('\n'));
    // Keys sent without a window go to the one with the focus, so the tour's Escape presses depend
    // on this.
    if (!window.empty()) xdotool(display, {"windowfocus", "--sync", window});
    return window;
}

// The pixel of a window of `size` that shows the design point (x, y): the design space is
// stretched over the whole window, and its y runs up where the window's runs down.
std::vector<std::string> pixelOf(float x, float y, const ScreenSize& size) {
    const float px = x * float(size.width) / kit::kDesignWidth;
    const float py = (kit::kDesignHeight - y) * float(size.height) / kit::kDesignHeight;
    return {std::to_string(int(px)), std::to_string(int(py))};
}

// A click at a design point of the window (1024x576 unless another size is named).
void clickAt(const std::string& display, const std::string& window, int x, int y,
             const ScreenSize& size = {int(kit::kDesignWidth), int(kit::kDesignHeight)}) {
    const std::vector<std::string> at = pixelOf(float(x), float(y), size);
    xdotool(display, {"mousemove", "--window", window, at[0], at[1], "click", "1"});
}

// The size of the window's inside, as the display has it; {0, 0} when it cannot be read.
ScreenSize windowSize(const std::string& display, const std::string& window) {
    const std::string text = xdotool(display, {"getwindowgeometry", window});
    const std::size_t at = text.find("Geometry:");
    ScreenSize size;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "Geometry: %dx%d", &size.width, &size.height) != 2)
        return {};
    return size;
}

// CPU seconds the process has used so far (user and system); negative when it cannot be read.
double cpuSeconds(pid_t pid) {
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself hold blanks or parentheses, so the
    // fields are counted from the last ')'.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    // Skips the parenthesis and the blank after it, which makes the state, field 3, the first word
    // read.
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long long utime = -1, stime = -1;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    if (utime < 0 || stime < 0) return -1;
    // Both times are in clock ticks: at 100 ticks a second, 120 of user and 30 of system time give
    // 1.5 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Copies the seed's pictures into `data` round and round until it holds `count`, with the
// counter above them, as a parent copying pictures in would.
void fillStore(const std::string& seed, const std::string& data, int count) {
    // Errors are dropped here: a picture that fails to copy leaves a gap in the numbers, and an
    // empty seed leaves a store with a counter but no pictures.
    std::error_code ec;
    fs::create_directories(data, ec);
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(seed, ec))
        if (entry.path().extension() == ".jpg") pictures.push_back(entry.path());
    // A directory is listed in no fixed order; sorting gives the same pictures the same numbers in
    // every run.
    std::sort(pictures.begin(), pictures.end());
    // With nine seed pictures, number 10 takes index 9 % 9 = 0, the first one again.
    for (int n = 1; n <= count && !pictures.empty(); ++n)
        fs::copy_file(pictures[std::size_t(n - 1) % pictures.size()], data + "/" + std::to_string(n) + ".jpg", ec);
    // For 10 pictures the counter reads 11, one above the highest file name.
    std::ofstream(data + "/count.txt") << count + 1;
}

// True when at least one of the parts occurs in the path of something mapped into the process now.
// A process whose maps cannot be read counts as having none.
bool mapsMention(pid_t pid, const std::vector<std::string>& parts) {
    const std::string maps = readAll("/proc/" + std::to_string(pid) + "/maps");
    for (const auto& p : parts)
        if (maps.find(p) != std::string::npos) return true;
    return false;
}

}  // namespace

// `error` must be empty on entry, because the result at the end is chosen by whether it still is.
double BinaryFigures::startOnce(bool window, const std::string& display, std::string& error) {
    const std::string dir = freshDir();
    if (dir.empty()) {
        error = "no temporary directory";
        return -1;
    }
    const std::string trace = dir + "/trace.jsonl", script = dir + "/script.txt";
    // The script holds just a comment, so a headless run has no input to play and ends by itself
    // after starting.
    std::ofstream(script) << "# start, draw the first frame, end\n";
    std::vector<std::string> args = {binary_, "--trace", trace, "--data-dir", dir + "/data"};
    // SDL's dummy driver lets the game start on a machine without a sound device.
    std::vector<std::pair<std::string, std::string>> env = {{"SDL_AUDIODRIVER", "dummy"}};
    if (window) {
        args.insert(args.end(), {"--window", "1024x576"});
        env.emplace_back("DISPLAY", display);
    } else {
        args.insert(args.end(), {"--headless", "--script", script});
    }
    ChildProcess::Setup setup;
    setup.args = args;
    setup.env = env;
    setup.stderrPath = dir + "/stderr.txt";
    ChildProcess game;
    // Taken right before the start, so the figure includes creating the process and loading the
    // binary.
    const double t0 = nowMs();
    if (!game.start(setup, error)) return -1;
    TraceFollower follower(trace, game);
    // No scene name is given, so the first scene event of whatever name ends the timing.
    const bool up = follower.waitFor("\"ev\":\"scene\"");
    const double t1 = nowMs();
    // A run in a window has no script to end it and must be stopped. Its exit status then says
    // nothing about the game, so a nonzero one counts as a failure just for headless runs.
    if (window) game.stop();
    const auto status = game.wait(kPatience);
    if (!up) error = "no first scene: " + readAll(dir + "/stderr.txt");
    else if (!status || (!window && *status != 0)) error = "the game did not end well: " + readAll(dir + "/stderr.txt");
    std::error_code ignored;
    // The directory goes last, since the error texts above read the stderr file in it.
    fs::remove_all(dir, ignored);
    return error.empty() ? t1 - t0 : -1;
}

// Plays a fixed list of clicks and keys, and after each scene it reaches compares the peak with
// the one before, to find which scene raised it most. The first step that fails ends the tour, and
// the process is still collected and the directory removed.
BinaryFigures::TourResult BinaryFigures::memoryTour(const std::string& display, bool opengl) {
    TourResult result;
    const std::string dir = freshDir();
    const std::string data = dir + "/data", trace = dir + "/trace.jsonl";
    std::error_code ec;
    fs::create_directories(data, ec);
    // Pictures 1 to 9 and their counter are in place before the game starts, so the picture saved
    // during the tour becomes 10.jpg.
    for (const auto& entry : fs::directory_iterator(seedDir_, ec)) fs::copy(entry.path(), data, ec);

    std::vector<std::pair<std::string, std::string>> env = {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
    if (opengl) env.emplace_back("SDL_RENDER_DRIVER", "opengl");
    ChildProcess::Setup setup;
    setup.args = {binary_, "--window", "1024x576", "--trace", trace, "--data-dir", data};
    setup.env = env;
    setup.stderrPath = dir + "/stderr.txt";
    ChildProcess game;
    if (!game.start(setup, result.error)) return result;
    TraceFollower follower(trace, game);
    auto xdotool = [&](const std::vector<std::string>& args) { return bench::xdotool(display, args); };
    // Captured by reference and empty until the title is up, so click() may be used only after
    // gameWindow() has filled it.
    std::string window;
    auto click = [&](int x, int y) { clickAt(display, window, x, y); };
    // Two values of x are markers: -1 presses Escape and -2 draws and saves in the doodle.
    struct Step {
        int x, y;           // a click at this design point, or the Escape key when x < 0
        const char* scene;  // the scene it leads to (null: wait for nothing)
    };
    auto at = [](engine::Vec2 p, const char* scene) { return Step{int(p.x), int(p.y), scene}; };
    auto backTo = [&](const char* scene) { return at(kit::kReturnButton, scene); };
    // Every scene once, the gallery at its fullest (nine pictures seeded, the tenth saved here).
    const Step steps[] = {
        at(kit::kHelpButton, "Help"),      at(kit::kHelpClose, "HelloWorld"),
        at(kit::kPlayButton, "Cselect"),   at(kit::kActivityButtons[0], "Ctuya"),
        {-2, 0, nullptr},                  backTo("Cselect"),
        at(kit::kActivityButtons[1], "Ctianse"), at(kit::kCategoryCards[0], "Cdongwu"),
        {400, 250, nullptr},               backTo("Ctianse"),
        at(kit::kCategoryCards[2], "Czhiwu"), backTo("Ctianse"),
        at(kit::kCategoryCards[1], "Chaiyang"), backTo("Ctianse"),
        backTo("Cselect"),                 at(kit::kActivityButtons[2], "Cbaocun"),
        {150, 288, "Cbaocunci"},           backTo("Cbaocun"),
        backTo("Cselect"),                 {-1, 0, "HelloWorld"},
    };
    // Waiting for the title before looking for the window keeps clicks from reaching a game that
    // is not ready for them.
    bool ok = follower.waitForScene("HelloWorld");
    if (ok) {
        window = gameWindow(display);
        ok = !window.empty();
        result.glLoaded = mapsMention(game.pid(), {"libGLX_mesa", "_dri.so", "libgallium", "libLLVM"});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        result.titleKiB = peakKiBSoFar(game.pid());
    }
    // Rises are counted from the title's peak, so what starting up costs is not credited to the
    // first scene visited.
    long lastPeak = result.titleKiB;
    for (const Step& s : steps) {
        if (!ok) break;
        if (s.x == -1) {
            xdotool({"key", "Escape"});
        } else if (s.x == -2) {
            // In the doodle: a stroke across the paper, then save.
            xdotool({"mousemove", "--window", window, "200", "276", "mousedown", "1"});
            // Eight moves of 50 pixels take the pointer from x = 200 to x = 600 with the button
            // held, so the game gets a stroke with points along it, not a single jump.
            for (int k = 1; k <= 8; ++k) xdotool({"mousemove", "--window", window, std::to_string(200 + 50 * k), "276"});
            xdotool({"mouseup", "1"});
            click(int(kit::kDoodleSave.x), int(kit::kDoodleSave.y));
            // Waits for the save to show in the trace before the return button is clicked. The
            // step then skips the peak reading, so whatever the stroke and the save add is counted
            // with the next scene reached.
            ok = follower.waitFor("\"name\":\"10.jpg\"");
            if (!ok) result.error = "the tour's save did not write picture 10";
            continue;
        } else {
            click(s.x, s.y);
        }
        if (s.scene && !follower.waitForScene(s.scene)) {
            ok = false;
            result.error = std::string("the tour did not reach ") + s.scene;
        }
        if (ok && s.scene) {
            // A few frames in the scene, then how far it raised the peak.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long peak = peakKiBSoFar(game.pid());
            // The peak cannot fall while the process lives, so a scene that fits in memory held
            // before adds nothing. From 50000 to 52000 KiB is a rise of 2000, and a following
            // scene that also reads 52000 has a rise of 0.
            if (peak - lastPeak > result.largestRiseKiB) {
                result.largestRiseKiB = peak - lastPeak;
                result.largestRiseScene = s.scene;
            }
            // The maximum keeps a failed reading, which gives 0, from lowering the mark and making
            // the next scene look huge.
            lastPeak = std::max(lastPeak, peak);
        }
        // Checked again after each step because the maps show just what is loaded at that moment;
        // once seen, the answer stays true.
        if (opengl && ok) result.glLoaded = result.glLoaded || mapsMention(game.pid(), {"libGLX_mesa", "_dri.so", "libgallium"});
    }
    if (ok) {
        // The last step ended at the title, where two presses of Escape end the game.
        xdotool({"key", "Escape"});
        xdotool({"key", "Escape"});
    }
    // After a failed step there is nothing to wait for, so the game is stopped at once; after a
    // good tour it gets the time to end by itself.
    auto status = game.wait(ok ? kPatience : 0);
    if (!status) status = game.stop();
    if (ok && (!status || *status != 0)) result.error = "the game did not end by the double Escape";
    if (!result.error.empty() && result.error.find("stderr") == std::string::npos)
        result.error += "; stderr: " + readAll(dir + "/stderr.txt").substr(0, 300);
    // Takes the larger of the child's own figure and the last peak sampled while it ran.
    if (status) result.peakKiB = std::max(game.peakResidentKiB(), lastPeak);
    fs::remove_all(dir, ec);
    return result;
}

// The whole run is written into the script beforehand, so nothing is followed live: the process
// runs to its end, and the trace is searched afterwards to prove that the gallery was reached.
long BinaryFigures::headlessPeakKiB(int pictures, bool gallery, std::string& error) {
    const std::string dir = freshDir();
    if (dir.empty()) {
        error = "no temporary directory";
        return 0;
    }
    const std::string data = dir + "/data", trace = dir + "/trace.jsonl", script = dir + "/script.txt";
    fillStore(seedDir_, data, pictures);
    // The title's play button, then the mode selection's gallery button (each scene change waits
    // for its highlight), a while in the gallery, then the end.
    std::ofstream(script) << "wait 0.5\ntap 500 258\nwait 1\n" << (gallery ? "tap 812 288\n" : "") << "wait 1.5\n";
    ChildProcess::Setup setup;
    setup.args = {binary_, "--headless", "--script", script, "--trace", trace, "--data-dir", data};
    setup.env = {{"SDL_AUDIODRIVER", "dummy"}};
    setup.stderrPath = dir + "/stderr.txt";
    ChildProcess game;
    // Stays 0 unless the run ended well and, when asked for, got to the gallery.
    long peak = 0;
    if (game.start(setup, error)) {
        // Twice the usual patience, as this one wait covers the whole scripted run.
        const auto status = game.wait(kPatience * 2);
        const std::string scenes = readAll(trace);
        if (!status || *status != 0) error = "the headless run did not end well: " + readAll(dir + "/stderr.txt");
        else if (gallery && scenes.find("\"name\":\"Cbaocun\"") == std::string::npos) error = "the run did not reach the gallery";
        else peak = game.peakResidentKiB();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return peak;
}

// Measures the title first and then the doodle in the same process. If the doodle is not reached,
// the title's share stays in the result, but `error` is set.
BinaryFigures::IdleResult BinaryFigures::idleCpu(const std::string& display, double seconds) {
    IdleResult result;
    const std::string dir = freshDir();
    const std::string trace = dir + "/trace.jsonl";
    ChildProcess::Setup setup;
    setup.args = {binary_, "--window", "1024x576", "--trace", trace, "--data-dir", dir + "/data"};
    setup.env = {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
    setup.stderrPath = dir + "/stderr.txt";
    ChildProcess game;
    if (!game.start(setup, result.error)) return result;
    TraceFollower follower(trace, game);
    // The share of a core over `seconds`, after a second to settle.
    auto share = [&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // CPU time and clock are read in the same order at both ends, so the two spans match
        // closely.
        const double c0 = cpuSeconds(game.pid()), t0 = nowMs();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double c1 = cpuSeconds(game.pid()), t1 = nowMs();
        // 0.25 s of CPU time over 5000 ms gives 0.25 / 5 * 100 = 5 percent. A failed reading at
        // either end gives -1.
        return c0 < 0 || c1 < 0 ? -1.0 : (c1 - c0) / ((t1 - t0) / 1000) * 100;
    };
    std::string window;
    // The window is looked up only once the title's scene event has come, since || stops at the
    // first failure.
    if (!follower.waitForScene("HelloWorld") || (window = gameWindow(display)).empty()) {
        result.error = "the title did not show in a window";
    } else {
        // The pointer off the window, so that nothing reaches the game.
        xdotool(display, {"mousemove", "--window", window, "1010", "10"});
        result.title = share();
        clickAt(display, window, 500, 258);
        // The comma expression clicks and then yields true, which puts the click between the two
        // waits: the doodle's button exists only once the mode selection is up.
        const bool doodle = follower.waitForScene("Cselect") && (clickAt(display, window, 212, 288), true) &&
                            follower.waitForScene("Ctuya");
        if (!doodle) {
            result.error = "the tour to the doodle did not arrive";
        } else {
            // The click left the pointer over the window's content, so it is moved away again
            // before measuring.
            xdotool(display, {"mousemove", "--window", window, "1010", "10"});
            result.doodle = share();
        }
    }
    // Nothing in this run ends the game, so it is stopped whether or not the figures were taken.
    game.stop();
    if (!result.error.empty()) result.error += "; stderr: " + readAll(dir + "/stderr.txt").substr(0, 300);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}

void BinaryFigures::run(FigureTable& table) {
    const std::string section = "The binary: start to its first scene, and peak memory over a tour of every scene";
    std::string error;
    {
        // The gallery's memory as the store grows, headless: the peak, and what the gallery
        // adds to the same run that stops at the mode selection.
        const std::string memory = "The binary: peak memory with the gallery over many pictures, headless";
        error.clear();
        // The same run without entering the gallery. Taking it from each later peak leaves what
        // the gallery itself adds.
        const long base = headlessPeakKiB(10, false, error);
        long ownTen = 0;
        for (const int pictures : {10, 100, 1000}) {
            if (!error.empty()) break;
            const long peak = headlessPeakKiB(pictures, true, error);
            if (!error.empty()) break;
            // Peaks vary a little between runs, so the difference could come out at zero or below;
            // at least 1 KiB keeps the percentage sensible. If ten pictures add 2000 KiB and a
            // hundred add 2500, the note says 125%.
            const long own = std::max(1L, peak - base);
            if (pictures == 10) ownTen = own;
            char note[160];
            std::snprintf(note, sizeof note,
                          "VmHWM of the game; the gallery adds %.1f MB to the same run that stops at the mode "
                          "selection (%.1f MB)%s",
                          double(own) * 1024 / 1e6, double(base) * 1024 / 1e6,
                          pictures == 10 ? "" : (", " + std::to_string(own * 100 / std::max(1L, ownTen)) + "% of what it adds with ten").c_str());
            // The limit of 80 MB is a target for 1000 pictures alone; the smaller stores are
            // listed for comparison. Sizes are in decimal megabytes, so 80000 KiB show as 81.92
            // MB.
            table.add({memory, "peak memory, the gallery with " + std::to_string(pictures) + " pictures",
                       double(peak) * 1024 / 1e6, "MB", std::nullopt,
                       pictures == 1000 ? FigureTable::Target::ValueAtMost : FigureTable::Target::None, 80, note});
        }
        if (!error.empty()) table.missing(memory, "peak memory, the gallery", error);
        error.clear();
    }

    {
        SampleSet samples;
        // The first failure ends the loop and the row is reported missing, so a median always
        // stands for the full number of runs.
        for (int i = 0; i < startRuns_ && error.empty(); ++i) {
            const double ms = startOnce(false, "", error);
            if (ms >= 0) samples.add(ms);
        }
        if (!error.empty()) {
            table.missing(section, "start, headless", error);
        } else {
            table.add({section, "start to the title's first frame, headless", samples.median(), "ms", std::nullopt,
                       FigureTable::Target::ValueAtMost, 100,
                       "median of " + std::to_string(samples.size()) + " runs, process start to the first scene"});
        }
    }

    // One display serves all the window figures below, so it has to stay in scope until the last
    // of them is done.
    devkit::XvfbServer screen;
    if (!screen.start(error)) {
        table.missing(section, "start in a window, and peak memory", error);
        return;
    }
    error.clear();
    {
        SampleSet samples;
        for (int i = 0; i < startRuns_ && error.empty(); ++i) {
            const double ms = startOnce(true, screen.display(), error);
            if (ms >= 0) samples.add(ms);
        }
        if (!error.empty()) {
            table.missing(section, "start, window", error);
        } else {
            table.add({section, "start to the title's first frame, 1024x576 window under Xvfb", samples.median(), "ms",
                       std::nullopt, FigureTable::Target::ValueAtMost, 180,
                       "median of " + std::to_string(samples.size()) + " runs, software renderer"});
        }
    }
    // Starting in a window needs no clicks, so that figure comes before this check and is kept
    // without xdotool.
    if (!devkit::programInPath("xdotool")) {
        table.missing(section, "peak memory over the tour", "xdotool is not installed");
        return;
    }
    // One full tour for each renderer; a failed one marks its own row missing and the other still
    // runs.
    for (const bool opengl : {false, true}) {
        const TourResult tour = memoryTour(screen.display(), opengl);
        const char* what = opengl ? "peak memory, tour in a window, OpenGL (llvmpipe)"
                                  : "peak memory, tour in a window, software renderer";
        if (!tour.error.empty()) {
            table.missing(section, what, tour.error);
            continue;
        }
        char largest[128];
        std::snprintf(largest, sizeof largest, "; %.1f MB at the title, the most added by %s (+%.1f MB)",
                      double(tour.titleKiB) * 1024 / 1e6, tour.largestRiseScene.c_str(),
                      double(tour.largestRiseKiB) * 1024 / 1e6);
        std::string note = "peak resident (VmHWM); GL stack ";
        note += tour.glLoaded ? "loaded" : "not loaded";
        note += largest;
        if (opengl) note += "; chosen by SDL_RENDER_DRIVER=opengl";
        table.add({section, what, double(tour.peakKiB) * 1024 / 1e6, "MB", std::nullopt,
                   opengl ? FigureTable::Target::None : FigureTable::Target::ValueAtMost, 80, note});
    }
    {
        const std::string idle = "The binary in a 1024x576 window under Xvfb, software renderer: a core's share while nothing happens";
        // The number of start runs also tells a full table from a quick one: 15 runs give 5 s of
        // measuring, 5 runs give 3 s.
        const double seconds = startRuns_ >= 15 ? 5 : 3;
        const IdleResult still = idleCpu(screen.display(), seconds);
        if (!still.error.empty()) {
            table.missing(idle, "idle", still.error);
        } else {
            const std::string over = "CPU time of the game over " + std::to_string(int(seconds)) + " s";
            table.add({idle, "idle: the title (play button pulsing, bear swaying)", still.title, "%", std::nullopt,
                       FigureTable::Target::ValueAtMost, 8, over + "; each frame draws the moving pictures"});
            table.add({idle, "idle: the doodle's still paper", still.doodle, "%", std::nullopt,
                       FigureTable::Target::ValueAtMost, 1.5,
                       over + "; a frame that changes nothing is not drawn or presented"});
        }
    }
}

namespace {
constexpr const char* kSizeGroup = "In a window under Xvfb, software renderer: the game binary";
}  // namespace

void BinaryFigures::declareSizeRows(SizeTable& table) {
    using Goal = SizeTable::Goal;
    const ScreenSize design{1024, 576}, hd{1920, 1080}, qhd{2560, 1440}, uhd{3840, 2160};
    // 60 frames a second is met by a rate that rounds to it: the game paces itself to 60.
    const std::vector<Goal> sixty = {{design, 60}, {qhd, 60}, {uhd, 60}};
    table.row("window title fps", kSizeGroup, "title, nothing touched: frames shown a second", "fps",
              SizeTable::Judge::AtLeast, sixty, 0.5);
    table.row("window stroke fps", kSizeGroup, "doodle stroke (a drag across the paper): frames shown a second", "fps",
              SizeTable::Judge::AtLeast, sixty, 0.5);
    table.row("window flight fps", kSizeGroup, "fly-to-gallery copy after a save: frames shown a second", "fps",
              SizeTable::Judge::AtLeast, sixty, 0.5);
    table.row("window title share", kSizeGroup, "title, nothing touched: a core's share", "%", SizeTable::Judge::AtMost,
              {{design, 8}, {hd, 5}, {uhd, 10}});
    table.row("window peak", kSizeGroup, "peak memory over the title, doodle, save and gallery (the game's VmHWM)", "MB",
              SizeTable::Judge::AtMost, {{design, 80}, {hd, 64}, {uhd, 160}});
}

BinaryFigures::SizeSession BinaryFigures::sizeSession(const std::string& display, const ScreenSize& size,
                                                      double titleSeconds, int strokeLegs) {
    SizeSession result;
    const std::string dir = freshDir();
    if (dir.empty()) {
        result.error = "no temporary directory";
        return result;
    }
    const std::string data = dir + "/data", trace = dir + "/trace.jsonl";
    std::error_code ec;
    fs::create_directories(data, ec);
    // Nine pictures there already, so that the save fills the gallery to ten.
    for (const auto& entry : fs::directory_iterator(seedDir_, ec)) fs::copy(entry.path(), data, ec);
    ChildProcess::Setup setup;
    setup.args = {binary_, "--window", size.name(), "--trace", trace, "--data-dir", data};
    setup.env = {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
    setup.stderrPath = dir + "/stderr.txt";
    ChildProcess game;
    auto finish = [&] {
        game.stop();
        if (!result.error.empty()) result.error += "; stderr: " + readAll(dir + "/stderr.txt").substr(0, 300);
        fs::remove_all(dir, ec);
        return result;
    };
    if (!game.start(setup, result.error)) return finish();
    TraceFollower follower(trace, game);
    std::string window;
    if (!follower.waitForScene("HelloWorld") || (window = gameWindow(display)).empty()) {
        result.error = "the title did not show in a window";
        return finish();
    }
    if (const ScreenSize shown = windowSize(display, window); !(shown == size)) {
        result.error = "the window came out " + shown.name() + ", not " + size.name();
        return finish();
    }
    PresentCounter presents;
    if (!presents.start(display, std::stoul(window), result.error)) return finish();
    auto click = [&](engine::Vec2 p) { clickAt(display, window, int(p.x), int(p.y), size); };
    auto sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };

    // The title with nothing touched, the pointer resting in a corner where nothing is.
    {
        const std::vector<std::string> corner = pixelOf(1010, 566, size);
        xdotool(display, {"mousemove", "--window", window, corner[0], corner[1]});
        sleep(1);
        const double c0 = cpuSeconds(game.pid()), t0 = nowMs();
        sleep(titleSeconds);
        const double c1 = cpuSeconds(game.pid()), t1 = nowMs();
        if (c0 >= 0 && c1 >= 0) result.titleShare = (c1 - c0) / ((t1 - t0) / 1000) * 100;
        result.titleFps = presents.between(t0, t1).perSecond;
    }
    click(kit::kPlayButton);
    if (!follower.waitForScene("Cselect") || (click(kit::kActivityButtons[0]), !follower.waitForScene("Ctuya"))) {
        result.error = "the way to the doodle did not arrive";
        return finish();
    }
    sleep(0.5);
    // A stroke to and fro across the paper, 8 points a step, a step every 8 ms (more than one in
    // every frame, so that every frame has something new to show), as one xdotool run.
    {
        ChildProcess::Setup drag;
        drag.args = {"xdotool"};
        auto step = [&](float x) {
            const std::vector<std::string> at = pixelOf(x, 300, size);
            drag.args.insert(drag.args.end(), {"mousemove", "--window", window, at[0], at[1], "sleep", "0.008"});
        };
        step(100);
        drag.args.insert(drag.args.end(), {"mousedown", "1"});
        for (int leg = 0; leg < strokeLegs; ++leg)
            for (int k = 1; k <= 88; ++k) step(leg % 2 == 0 ? 100 + 8.0f * float(k) : 804 - 8.0f * float(k));
        drag.args.insert(drag.args.end(), {"mouseup", "1"});
        drag.env = {{"DISPLAY", display}};
        ChildProcess hand;
        const double s0 = nowMs();
        if (!hand.start(drag, result.error)) return finish();
        const auto done = hand.wait(kPatience);
        const double s1 = nowMs();
        if (!done || *done != 0) {
            result.error = "xdotool did not draw the stroke";
            return finish();
        }
        // From once the finger is down and moving to just before it lifts.
        result.strokeFps = presents.between(s0 + 250, s1 - 50).perSecond;
    }
    sleep(0.3);
    // The save, and the copy flying for two seconds from 0.1 s after it: its middle 1.5 s.
    {
        const double s0 = nowMs();
        click(kit::kDoodleSave);
        if (!follower.waitFor("\"name\":\"10.jpg\"")) {
            result.error = "the save did not write picture 10";
            return finish();
        }
        const double left = 2200 - (nowMs() - s0);
        if (left > 0) sleep(left / 1000);
        result.flightFps = presents.between(s0 + 350, s0 + 1850).perSecond;
    }
    click(kit::kReturnButton);
    if (!follower.waitForScene("Cselect") || (click(kit::kActivityButtons[2]), !follower.waitForScene("Cbaocun"))) {
        result.error = "the way to the gallery did not arrive";
        return finish();
    }
    sleep(1.5);
    game.notePeak();
    result.peakKiB = std::max(peakKiBSoFar(game.pid()), game.peakResidentKiB());
    return finish();
}

void BinaryFigures::runBySize(SizeTable& table, int sessions, double titleSeconds, int strokeLegs) {
    const char* keys[] = {"window title fps", "window stroke fps", "window flight fps", "window title share", "window peak"};
    auto missAll = [&](const ScreenSize& size, const std::string& why) {
        for (const char* key : keys) table.missing(key, size, why);
    };
    if (!devkit::programInPath("xdotool")) {
        for (const ScreenSize& size : table.sizes()) missAll(size, "xdotool is not installed");
        return;
    }
    // One screen that holds the largest window whole (a larger window would be made smaller).
    ScreenSize screenSize{0, 0};
    for (const ScreenSize& size : table.sizes()) {
        screenSize.width = std::max(screenSize.width, size.width);
        screenSize.height = std::max(screenSize.height, size.height);
    }
    devkit::XvfbServer screen;
    std::string error;
    if (!screen.start(error, screenSize.width, screenSize.height)) {
        for (const ScreenSize& size : table.sizes()) missAll(size, error);
        return;
    }
    for (const ScreenSize& size : table.sizes()) {
        SampleSet titleFps, strokeFps, flightFps, share, peak;
        std::string failed;
        for (int i = 0; i < sessions && failed.empty(); ++i) {
            const SizeSession s = sizeSession(screen.display(), size, titleSeconds, strokeLegs);
            if (!s.error.empty()) {
                failed = s.error;
                break;
            }
            if (s.titleFps > 0) titleFps.add(s.titleFps);
            if (s.strokeFps > 0) strokeFps.add(s.strokeFps);
            if (s.flightFps > 0) flightFps.add(s.flightFps);
            if (s.titleShare >= 0) share.add(s.titleShare);
            if (s.peakKiB > 0) peak.add(double(s.peakKiB) * 1024 / 1e6);
        }
        if (!failed.empty()) {
            missAll(size, failed);
            continue;
        }
        auto put = [&](const char* key, const SampleSet& samples, const char* why) {
            if (samples.empty()) table.missing(key, size, why);
            else table.set(key, size, samples.median());
        };
        put("window title fps", titleFps, "too few frames shown to tell a rate");
        put("window stroke fps", strokeFps, "too few frames shown to tell a rate");
        put("window flight fps", flightFps, "too few frames shown to tell a rate");
        put("window title share", share, "the game's CPU time could not be read");
        put("window peak", peak, "the game's peak memory could not be read");
    }
}

}  // namespace bench
