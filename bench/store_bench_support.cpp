/*
 * Puts the engine on a headless screen, fills a temporary directory with pictures made by driving
 * the doodle scene, and boils timing samples down to a median and two percentiles. A Stage has to
 * be constructed before frames run or pictures are saved, because both go through the Director
 * singleton that its constructor resets and gives a view. Bad options and failed setup end the
 * process instead of returning an error.
 */
#include "bench/store_bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "doodle/ctuya.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "gallery/saved_works_store.h"

namespace storebench {

namespace {

// Exit status 2 marks a bad command line; failures while setting up or saving exit with 1. Since
// this never returns, the parser can call it in the middle of a check and carry on as if the check
// had passed.
[[noreturn]] void usage(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nusage: %s [--iterations N] [--assets DIR] [--threads N]\n", program,
                 problem.c_str(), program);
    std::exit(2);
}

}  // namespace

Options parseOptions(int argc, char** argv, int defaultIterations) {
    Options options;
    options.iterations = defaultIterations;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg != "--iterations" && arg != "--assets" && arg != "--threads") usage(argv[0], "unknown option " + arg);
        if (i + 1 >= argc) usage(argv[0], arg + " needs a value");
        const std::string value = argv[++i];
        // Takes a decimal number from 1 to `most`. Trailing characters leave *end non-zero, so
        // "12x" is refused; an empty value parses as 0 and fails n < 1, and one too large for long
        // is clamped to LONG_MAX and fails the upper bound.
        auto number = [&](long most) {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (!end || *end || n < 1 || n > most) usage(argv[0], "bad value for " + arg + ": " + value);
            return n;
        };
        if (arg == "--iterations") {
            options.iterations = int(number(100000));
        } else if (arg == "--threads") {
            options.threads = unsigned(number(64));
        } else if (arg == "--assets") {
            // An empty value stays empty, because adding the slash would turn it into the root
            // directory.
            options.assets = value.empty() || value.back() == '/' ? value : value + "/";
        }
    }
    return options;
}

Stage::Stage(const Options& options) {
    engine::Log::setLevel(engine::LogLevel::Warning);
    engine::Director& director = engine::Director::instance();
    director.reset();
    platform_ = engine::sdl::SdlPlatform::createHeadless(1024, 576, false);
    if (!platform_) {
        std::fprintf(stderr, "cannot make the headless screen\n");
        std::exit(1);
    }
    engine::installPlatform(platform_->platform());
    engine::View* view = engine::View::create("Crayonbox", 1024, 576);
    view->setDesignResolution(1024, 576, engine::ScalePolicy::Stretch);
    director.setView(view);
    // mkdtemp overwrites the six X's in place, so the path is built in a mutable string and
    // dataDir_ is taken from it only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "crayonbox-store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    dataDir_ = pattern + "/";
    engine::FileUtils::instance().setWritablePath(dataDir_);
    engine::FileUtils::instance().setAssetPath(options.assets);
    if (options.threads > 0) engine::TextureCache::instance().setDecodeThreads(options.threads);
}

Stage::~Stage() {
    // platform_ is still alive here, as members are destroyed after this body, so the director
    // lets go of its objects first. The error_code overload below keeps a failed removal from
    // throwing out of the destructor.
    engine::Director::instance().reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

void Stage::frame() { engine::Director::instance().frame(1.0f / 60); }

void Stage::savePictures(int count) {
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = director.getEventDispatcher();
    for (int k = 0; k < count; ++k) {
        // Each picture on another background, with its own scribble.
        engine::FileUtils::instance().writeFileAtomically("score.txt", std::to_string(1 + k % 4));
        // Only a stage that has shown nothing yet has no running scene; a second call to this
        // method replaces the scene the first one left.
        if (director.getRunningScene()) director.replaceScene(Ctuya::createScene());
        else director.runFirstScene(Ctuya::createScene());
        frame();
        input.touchBegan({120.0f + 9 * k, 220});
        // x runs from 120 to 787 in steps of 23 while the modulo folds y into 220 to 479. For k =
        // 0 and i = 8, 296 % 260 = 36 gives y = 256; the factor 37 + 11 * k changes the zigzag
        // from one picture to the next.
        for (int i = 0; i < 30; ++i)
            input.touchMoved({120.0f + 23 * i, 220.0f + float((i * (37 + 11 * k)) % 260)});
        input.touchEnded({810, 400});
        frame();
        if (store::savePicture() == 0) {
            std::fprintf(stderr, "saving picture %d failed\n", k + 1);
            std::exit(1);
        }
        frame();
    }
}

double nowMs() {
    // The clock's starting point is arbitrary, so only differences between two readings mean
    // anything.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Summary summarise(std::vector<double> samples) {
    Summary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    // Picks the nearest sample without interpolating: adding 0.5 before the cut rounds the index.
    // With 10 samples the median is index 5 (4.5 + 0.5), p10 index 1 and p90 index 8.
    auto at = [&](double q) { return samples[std::size_t(q * double(samples.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p10 = at(0.1);
    s.p90 = at(0.9);
    return s;
}

void report(const char* name, const Summary& s) {
    std::printf("  %-52s median %7.3f ms  (p10 %7.3f, p90 %7.3f)\n", name, s.median, s.p10, s.p90);
}

}  // namespace storebench
