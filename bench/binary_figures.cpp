#include "bench/binary_figures.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/sample_set.h"
#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "devkit/xvfb_server.h"

namespace bench {

namespace {

namespace fs = std::filesystem;
using devkit::ChildProcess;

constexpr double kPatience = 30;  // seconds any one step may take before the figure is given up

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string freshDir() {
    std::string pattern = (fs::temp_directory_path() / "crayonbox-bench-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

// Follows the trace file the game writes as it plays.
class TraceFollower {
public:
    TraceFollower(std::string path, ChildProcess& game) : path_(std::move(path)), game_(game) {}
    // Waits until the trace holds `part` after what earlier waits found; false on timeout or when
    // the game ended first.
    bool waitFor(const std::string& part, double seconds = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const std::string text = readAll(path_);
            const std::size_t at = text.find(part, from_);
            if (at != std::string::npos) {
                from_ = at + part.size();
                return true;
            }
            if (!game_.running() || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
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
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool mapsMention(pid_t pid, const std::vector<std::string>& parts) {
    const std::string maps = readAll("/proc/" + std::to_string(pid) + "/maps");
    for (const auto& p : parts)
        if (maps.find(p) != std::string::npos) return true;
    return false;
}

}  // namespace

double BinaryFigures::startOnce(bool window, const std::string& display, std::string& error) {
    const std::string dir = freshDir();
    if (dir.empty()) {
        error = "no temporary directory";
        return -1;
    }
    const std::string trace = dir + "/trace.jsonl", script = dir + "/script.txt";
    std::ofstream(script) << "# start, draw the first frame, end\n";
    std::vector<std::string> args = {binary_, "--trace", trace, "--data-dir", dir + "/data"};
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
    const double t0 = nowMs();
    if (!game.start(setup, error)) return -1;
    TraceFollower follower(trace, game);
    const bool up = follower.waitFor("\"ev\":\"scene\"");
    const double t1 = nowMs();
    if (window) game.stop();
    const auto status = game.wait(kPatience);
    if (!up) error = "no first scene: " + readAll(dir + "/stderr.txt");
    else if (!status || (!window && *status != 0)) error = "the game did not end well: " + readAll(dir + "/stderr.txt");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return error.empty() ? t1 - t0 : -1;
}

BinaryFigures::TourResult BinaryFigures::memoryTour(const std::string& display, bool opengl) {
    TourResult result;
    const std::string dir = freshDir();
    const std::string data = dir + "/data", trace = dir + "/trace.jsonl";
    std::error_code ec;
    fs::create_directories(data, ec);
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
    auto xdotool = [&](const std::vector<std::string>& args) {
        ChildProcess::Setup run;
        run.args = {"xdotool"};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.env = {{"DISPLAY", display}};
        const devkit::RunResult done = devkit::runToEnd(run, kPatience);
        return done.status == 0 ? done.out : std::string();
    };
    std::string window;
    auto click = [&](int x, int y) {
        // The window is 1024x576: a design point is the pixel (x, 576 - y).
        xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(576 - y), "click", "1"});
    };
    struct Step {
        int x, y;           // a click at this design point, or the Escape key when x < 0
        const char* scene;  // the scene it leads to (null: wait for nothing)
    };
    // Every scene once, the gallery at its fullest (nine pictures seeded, the tenth saved here).
    const Step steps[] = {
        {930, 510, "Help"},     {977, 530, "HelloWorld"}, {500, 258, "Cselect"},   {212, 288, "Ctuya"},
        {-2, 0, nullptr},       {960, 525, "Cselect"},    {512, 288, "Ctianse"},   {212, 288, "Cdongwu"},
        {400, 250, nullptr},    {960, 525, "Ctianse"},    {812, 288, "Czhiwu"},    {960, 525, "Ctianse"},
        {512, 288, "Chaiyang"}, {960, 525, "Ctianse"},    {960, 525, "Cselect"},   {812, 288, "Cbaocun"},
        {150, 288, "Cbaocunci"}, {960, 525, "Cbaocun"},   {960, 525, "Cselect"},   {-1, 0, "HelloWorld"},
    };
    bool ok = follower.waitForScene("HelloWorld");
    if (ok) {
        window = xdotool({"search", "--sync", "--onlyvisible", "--classname", "^crayonbox$"});
        window = window.substr(0, window.find('\n'));
        ok = !window.empty();
        if (ok) xdotool({"windowfocus", "--sync", window});
        result.glLoaded = mapsMention(game.pid(), {"libGLX_mesa", "_dri.so", "libgallium", "libLLVM"});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        result.titleKiB = peakKiBSoFar(game.pid());
    }
    long lastPeak = result.titleKiB;
    for (const Step& s : steps) {
        if (!ok) break;
        if (s.x == -1) {
            xdotool({"key", "Escape"});
        } else if (s.x == -2) {
            // In the doodle: a stroke across the paper, then save.
            xdotool({"mousemove", "--window", window, "200", "276", "mousedown", "1"});
            for (int k = 1; k <= 8; ++k) xdotool({"mousemove", "--window", window, std::to_string(200 + 50 * k), "276"});
            xdotool({"mouseup", "1"});
            click(955, 50);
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
            if (peak - lastPeak > result.largestRiseKiB) {
                result.largestRiseKiB = peak - lastPeak;
                result.largestRiseScene = s.scene;
            }
            lastPeak = std::max(lastPeak, peak);
        }
        if (opengl && ok) result.glLoaded = result.glLoaded || mapsMention(game.pid(), {"libGLX_mesa", "_dri.so", "libgallium"});
    }
    if (ok) {
        xdotool({"key", "Escape"});
        xdotool({"key", "Escape"});
    }
    auto status = game.wait(ok ? kPatience : 0);
    if (!status) status = game.stop();
    if (ok && (!status || *status != 0)) result.error = "the game did not end by the double Escape";
    if (!result.error.empty() && result.error.find("stderr") == std::string::npos)
        result.error += "; stderr: " + readAll(dir + "/stderr.txt").substr(0, 300);
    if (status) result.peakKiB = game.peakResidentKiB();
    fs::remove_all(dir, ec);
    return result;
}

void BinaryFigures::run(FigureTable& table) {
    const std::string section = "The binary: start to its first scene, and peak memory over a tour of every scene";
    std::string error;
    {
        SampleSet samples;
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
    if (!devkit::programInPath("xdotool")) {
        table.missing(section, "peak memory over the tour", "xdotool is not installed");
        return;
    }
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
}

}  // namespace bench
