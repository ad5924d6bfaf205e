// The benchmark table: every figure of the game beside its raw baseline, measured in one run, then
// the figures by screen size beside the physical limit at each size, measured in the same run.
//
//   bench_table [--quick] [--only PART] [--sizes WxH,...] [--binary PATH]
//
// PART is one of frames, doodle, gallery, flight, colouring, binary (the figures at the design
// size), screens (by screen size, headless, one core) or windows (by screen size, in a window
// under Xvfb). --sizes picks the screen sizes (1024x576, 1920x1080, 2560x1440, 3840x2160 and
// 2532x1170 unless named). --binary measures another build of the game binary (its assets found
// beside it) for the binary's figures; the others always measure the code this table was built
// with.
//
// Times are medians of interleaved samples: the game's and the baseline's alternate, so a busy
// machine slows both alike. Compare the ratios; the absolute times belong to this machine.

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/binary_figures.h"
#include "bench/colouring_figure.h"
#include "bench/doodle_figures.h"
#include "bench/engine_stage.h"
#include "bench/figure_table.h"
#include "bench/flight_figure.h"
#include "bench/gallery_figure.h"
#include "bench/scene_frames.h"
#include "bench/size_frames.h"
#include "bench/size_table.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: bench_table [--quick] [--only frames|doodle|gallery|flight|colouring|binary|screens|windows]\n"
                 "                   [--sizes WxH,...] [--binary PATH]\n");
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A folder with saved pictures 1 to 9 and their counter, made the way the doodle makes them, for
// the binary's runs to copy into their data folders; "" when there is no temporary directory.
std::string seedPictures(bench::EngineStage& stage) {
    stage.clearData();
    stage.savePictures(9);
    std::string seed = (std::filesystem::temp_directory_path() / "crayonbox-bench-seed-XXXXXX").string();
    if (!mkdtemp(seed.data())) return "";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(stage.dataDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "count.txt" || entry.path().extension() == ".jpg") std::filesystem::copy(entry.path(), seed, ec);
    }
    stage.clearData();
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    // A fresh process for the cold save figure (started by the table itself).
    if (argc == 3 && std::strcmp(argv[1], "--cold-save") == 0) {
        bench::EngineStage stage(CRAYONBOX_BENCH_ASSETS);
        return bench::DoodleFigures::coldSaveChild(stage, argv[2]);
    }
    bool quick = false;
    std::string only, binary = CRAYONBOX_BENCH_BINARY;
    std::vector<bench::ScreenSize> sizes = bench::defaultScreenSizes();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            if (!bench::parseScreenSizes(argv[++i], sizes)) {
                std::fprintf(stderr, "bench_table: --sizes takes sizes like 1920x1080,3840x2160\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--binary") == 0 && i + 1 < argc) {
            binary = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    const bool all = only.empty();
    if (!all && only != "frames" && only != "doodle" && only != "gallery" && only != "flight" &&
        only != "colouring" && only != "binary" && only != "screens" && only != "windows") {
        usage();
        return 2;
    }

    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::printf("Crayonbox benchmarks: SDL %d.%d.%d, %u cores, load average %s%s\n\n", sdl.major, sdl.minor, sdl.patch,
                std::thread::hardware_concurrency(), firstLine("/proc/loadavg").c_str(), quick ? ", quick run" : "");
    std::fflush(stdout);

    bench::FigureTable table;
    bench::SizeTable bySize(sizes);
    bench::SizeFrames::declareRows(bySize);
    bench::BinaryFigures::declareSizeRows(bySize);
    bySize.note("Headless (in this process, on the SDL software renderer, every thread held to one core): each time is "
                "the median of frames with it going on, less the median of frames of the same scene with nothing "
                "changing (the clock still, nothing touched), the two alternating. The memory copy: memcpy of width x "
                "height x 4 bytes between two buffers pushed out of the caches first, median of " +
                std::to_string(quick ? 20 : 60) + "; a frame drawn whole cannot cost less.");
    bySize.note(std::string("Window (the game binary, --window WxH, on an Xvfb screen that holds the largest whole): frames "
                            "shown counted from the X server's damage reports on the game's window; a core's share is "
                            "the game's CPU time over the same watch; ") +
                (quick ? "one game at each size." : "medians of three games at each size."));
    {  // the design-size stage
        bench::EngineStage stage(CRAYONBOX_BENCH_ASSETS);
        // The save first: what it costs depends on how much memory the process has freed before (big
        // buffers freed back to the system are faulted in again), so it is measured in the same state
        // whether it runs alone or with the rest.
        if (all || only == "doodle") bench::DoodleFigures(stage, quick ? 40 : 200, quick ? 8 : 30).run(table);
        if (all || only == "frames") bench::SceneFrames(stage, quick ? 60 : 300).run(table);
        if (all || only == "gallery") bench::GalleryFigure(stage, quick ? 4 : 15).run(table);
        if (all || only == "flight") bench::FlightFigure(stage, quick ? 3 : 10).run(table);
        if (all || only == "colouring") bench::ColouringFigure(stage, quick ? 10 : 60).run(table);
        if (all || only == "binary" || only == "windows") {
            const std::string seed = seedPictures(stage);
            if (seed.empty()) {
                table.missing("The binary", "start and memory", "no temporary directory");
            } else {
                bench::BinaryFigures figures(binary, seed, quick ? 5 : 15);
                if (all || only == "binary") figures.run(table);
                // In windows of every size, once the design-size figures are taken.
                if (all || only == "windows") figures.runBySize(bySize, quick ? 1 : 3, quick ? 2 : 3, quick ? 2 : 4);
                std::error_code ec;
                std::filesystem::remove_all(seed, ec);
            }
        }
    }
    // The copy on a large screen, where SDL's own rasteriser used to fail: a stage of its own,
    // once the design-size one is gone (one engine at a time).
    if (all || only == "flight") {
        bench::EngineStage large(CRAYONBOX_BENCH_ASSETS, 1920, 1080);
        bench::FlightFigure(large, quick ? 3 : 10).run(table);
    }

    // By screen size, headless: a stage of each size in turn (one engine at a time).
    if (all || only == "screens") {
        bench::SizeFrames frames(CRAYONBOX_BENCH_ASSETS, quick ? 60 : 240, quick ? 2 : 5, quick ? 20 : 60);
        for (const bench::ScreenSize& size : sizes) frames.run(bySize, size);
    }

    int misses = table.empty() ? 0 : table.print();
    if (!bySize.empty()) {
        std::printf("%sBy screen size:\n\n", table.empty() ? "" : "\n");
        misses += bySize.print();
    }
    std::printf("\n%d figure%s miss%s the target.\n", misses, misses == 1 ? "" : "s", misses == 1 ? "es" : "");
    return 0;
}
