/*
 * Prepares a benchmark process and turns its timings into medians. The parsed options choose
 * between a headless software screen and an OpenGL window; the engine is installed on that, and a
 * second SDL renderer of the same kind is made for the baselines. A setup step that fails ends the
 * process, so the later methods use the platform and the raw renderer without checking them. A
 * timing loop readies one side, reads nowMs around its work, and passes the samples to summarise
 * and then report.
 */
#include "bench/doodle_bench_support.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/view.h"

namespace doodlebench {

namespace {

// Status 2 marks a bad command line; a failed setup exits with 1. As this does not return, the
// callers need no way out of their failing branches.
[[noreturn]] void usage(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nusage: %s [--renderer software|opengl] [--iterations N] [--assets DIR] [--data-dir DIR]\n",
                 program, problem.c_str(), program);
    std::exit(2);
}

// Paths are joined by plain concatenation, so "data" becomes "data/" and "data/" stays as it is.
// An empty string stays empty: a slash would turn it into the root directory, and an empty dataDir
// is what asks for a temporary one.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

Options parseOptions(int argc, char** argv, int defaultIterations) {
    Options options;
    options.iterations = defaultIterations;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves the loop's own index on, so that the value is not read as the next option: for
        // "--iterations 50", i goes from 1 to 2 here and the loop goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(argv[0], arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--renderer") {
            const std::string kind = value();
            if (kind != "software" && kind != "opengl") usage(argv[0], "unknown renderer " + kind);
            options.opengl = kind == "opengl";
        } else if (arg == "--iterations") {
            const std::string n = value();
            char* end = nullptr;
            const long count = std::strtol(n.c_str(), &end, 10);
            // strtol leaves end at the first character it could not read, so "12x" is refused
            // there, while an empty value gives 0 and falls to the lower bound. The upper bound
            // also keeps the cast to int exact.
            if (!end || *end || count < 1 || count > 100000) usage(argv[0], "bad iteration count " + n);
            options.iterations = int(count);
        } else if (arg == "--assets") {
            options.assets = withSlash(value());
        } else if (arg == "--data-dir") {
            options.dataDir = withSlash(value());
        } else {
            usage(argv[0], "unknown option " + arg);
        }
    }
    return options;
}

// The temporary directory is made after both renderers, so a failure to open either of those
// leaves no directory behind.
Bench::Bench(const Options& options) : options_(options) {
    engine::Log::setLevel(engine::LogLevel::Warning);
    engine::Director& director = engine::Director::instance();
    director.reset();
    if (options.opengl) {
        // Both renderers the same kind: OpenGL, without waiting for the display's refresh.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        engine::sdl::WindowOptions window;
        window.accelerated = true;
        window.vsync = false;
        window.audio = false;
        window.resizable = false;
        std::string error;
        platform_ = engine::sdl::SdlPlatform::createWindow(window, error);
        if (!platform_) {
            std::fprintf(stderr, "cannot open an OpenGL window: %s (run under xvfb-run)\n", error.c_str());
            std::exit(1);
        }
        rawWindow_ = SDL_CreateWindow("raw baseline", 0, 0, 1024, 576, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        // A window that could not be made leaves raw_ null, and the check after both branches
        // reports it.
        raw_ = rawWindow_ ? SDL_CreateRenderer(rawWindow_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                          : nullptr;
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    } else {
        platform_ = engine::sdl::SdlPlatform::createHeadless(1024, 576, false);
        if (!platform_) {
            std::fprintf(stderr, "cannot make the headless screen\n");
            std::exit(1);
        }
        rawSurface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
        raw_ = rawSurface_ ? SDL_CreateSoftwareRenderer(rawSurface_) : nullptr;
    }
    if (!raw_) {
        std::fprintf(stderr, "cannot make the raw baseline's renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
    engine::installPlatform(platform_->platform());
    engine::View* view = engine::View::create("Crayonbox", 1024, 576);
    view->setDesignResolution(1024, 576, engine::ScalePolicy::Stretch);
    director.setView(view);

    if (options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "crayonbox-bench-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so from here on pattern holds the real
        // path.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dataDir_ = withSlash(pattern);
        // Lets the destructor delete the directory; one given with --data-dir keeps its files.
        ownDataDir_ = true;
    } else {
        dataDir_ = options.dataDir;
        std::filesystem::create_directories(dataDir_);
    }
    engine::FileUtils::instance().setWritablePath(dataDir_);
    engine::FileUtils::instance().setAssetPath(options.assets);
}

// The director lets go of its scene while platform_ still exists, since members are destroyed
// after this body. The raw renderer goes before the window or surface it draws on.
Bench::~Bench() {
    engine::Director::instance().reset();
    if (raw_) SDL_DestroyRenderer(raw_);
    if (rawWindow_) SDL_DestroyWindow(rawWindow_);
    if (rawSurface_) SDL_FreeSurface(rawSurface_);
    if (ownDataDir_) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
}

namespace {
std::string nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "?";
    return info.name;
}
}  // namespace

std::string Bench::engineRendererName() const {
    if (!platform_->isWindow()) return "software (headless surface)";
    return nameOf(SDL_GetRenderer(SDL_GetWindowFromID(platform_->windowId())));
}

std::string Bench::rawRendererName() const { return nameOf(raw_) + (rawSurface_ ? " (surface)" : ""); }

void Bench::finishGpu() const {
    if (glFinish_) glFinish_();
}

namespace {
// Reading one pixel back activates the renderer's context and waits for its work.
void readOnePixel(SDL_Renderer* renderer) {
    if (!renderer) return;
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}
}  // namespace

void Bench::readyEngine() const {
    if (options_.opengl) readOnePixel(SDL_GetRenderer(SDL_GetWindowFromID(platform_->windowId())));
}

void Bench::readyRaw() const {
    if (options_.opengl) readOnePixel(raw_);
}

// The caller destroys the texture. It is not null, as either failure ends the process.
SDL_Texture* Bench::rawTexture(const std::string& asset) const {
    SDL_Surface* image = IMG_Load((options_.assets + asset).c_str());
    if (!image) {
        std::fprintf(stderr, "cannot load %s: %s\n", asset.c_str(), IMG_GetError());
        std::exit(1);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(raw_, image);
    SDL_FreeSurface(image);
    if (!texture) {
        std::fprintf(stderr, "cannot upload %s: %s\n", asset.c_str(), SDL_GetError());
        std::exit(1);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

double nowMs() { return engine::sdl::SdlPlatform::now() * 1000.0; }

Summary summarise(std::vector<double> samples) {
    Summary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    // Nearest rank on the sorted samples: with 60 of them the median is index 30 (29.5 + 0.5), p10
    // index 6 and p90 index 53. With four, the median is the upper of the middle two. No samples
    // give zeros.
    auto at = [&](double q) { return samples[std::size_t(q * double(samples.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p10 = at(0.1);
    s.p90 = at(0.9);
    return s;
}

void report(const std::string& name, const Summary& s) {
    std::printf("  %-44s median %7.3f ms  (p10 %7.3f, p90 %7.3f)\n", name.c_str(), s.median, s.p10, s.p90);
}

}  // namespace doodlebench
