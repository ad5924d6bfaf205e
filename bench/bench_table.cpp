// The benchmark table: every figure of the game beside its raw baseline, measured in one run.
//
//   bench_table [--quick] [--only frames|doodle|gallery|flight|colouring|binary] [--binary PATH]
//
// --binary measures another build of the game binary (its assets found beside it) for the
// binary's figures; the others always measure the code this table was built with.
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

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: bench_table [--quick] [--only frames|doodle|gallery|flight|colouring|binary] [--binary PATH]\n");
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--binary") == 0 && i + 1 < argc) {
            binary = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    const bool all = only.empty();
    if (!all && only != "frames" && only != "doodle" && only != "gallery" && only != "flight" &&
        only != "colouring" && only != "binary") {
        usage();
        return 2;
    }

    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::printf("Crayonbox benchmarks: SDL %d.%d.%d, %u cores, load average %s%s\n\n", sdl.major, sdl.minor, sdl.patch,
                std::thread::hardware_concurrency(), firstLine("/proc/loadavg").c_str(), quick ? ", quick run" : "");
    std::fflush(stdout);

    bench::FigureTable table;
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
        if (all || only == "binary") {
            // Nine pictures for the tour's gallery, made the way the doodle makes them.
            stage.clearData();
            stage.savePictures(9);
            std::string seed = (std::filesystem::temp_directory_path() / "crayonbox-bench-seed-XXXXXX").string();
            if (mkdtemp(seed.data())) {
                std::error_code ec;
                for (const auto& entry : std::filesystem::directory_iterator(stage.dataDir(), ec)) {
                    const std::string name = entry.path().filename().string();
                    if (name == "count.txt" || entry.path().extension() == ".jpg")
                        std::filesystem::copy(entry.path(), seed, ec);
                }
                bench::BinaryFigures(binary, seed, quick ? 5 : 15).run(table);
                std::filesystem::remove_all(seed, ec);
            } else {
                table.missing("The binary", "start and memory", "no temporary directory");
            }
        }
    }
    // The copy on a large screen, where SDL's own rasteriser used to fail: a stage of its own,
    // once the design-size one is gone (one engine at a time).
    if (all || only == "flight") {
        bench::EngineStage large(CRAYONBOX_BENCH_ASSETS, 1920, 1080);
        bench::FlightFigure(large, quick ? 3 : 10).run(table);
    }

    const int misses = table.print();
    std::printf("\n%d figure%s miss%s the target.\n", misses, misses == 1 ? "" : "s", misses == 1 ? "es" : "");
    return 0;
}
