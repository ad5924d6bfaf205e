// A whole doodle save touch with nine pictures already saved: the count of the saved works, the
// capture of the running scene, the JPEG encode, the checked atomic write and the counter's
// rewrite. Beside it, in the same run: one bare read-back of a 1024 x 576 target of the same
// kind of renderer, the same JPEG encode and one checked, synced write renamed into place.
//
//   doodle_save_bench [--renderer software|opengl] [--iterations N] [--data-dir DIR]

#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/doodle_bench_support.h"
#include "doodle/ctuya.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/ref.h"
#include "gallery/saved_works_store.h"

namespace {

constexpr int kWarmUp = 5;

bool writeAll(int fd, const unsigned char* data, unsigned long size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

// The same durability as the game's writes: temporary file, checked write, fsync, close, rename,
// and the directory synced.
bool writeSynced(const std::string& dir, const std::string& name, const unsigned char* data, unsigned long size) {
    std::string temp = dir + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), (dir + name).c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const doodlebench::Options options = doodlebench::parseOptions(argc, argv, 60);
    doodlebench::Bench bench(options);
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = director.getEventDispatcher();
    engine::FileUtils& files = engine::FileUtils::instance();

    // The scene with a drawing on it, and nine saved pictures of it.
    director.runFirstScene(Ctuya::createScene());
    director.frame(1.0f / 60);
    auto* tuya = dynamic_cast<Ctuya*>(director.getRunningScene()->getChildren().front());
    if (!tuya) return 1;
    input.touchBegan({100, 200});
    for (int i = 0; i < 40; ++i) input.touchMoved({100.0f + 18 * i, 200.0f + float((i * 37) % 300)});
    input.touchEnded({800, 400});
    for (int i = 0; i < 9; ++i) store::savePicture();
    director.frame(1.0f / 60);
    if (store::countPictures() != 9 || store::readCounter() != 10) {
        std::fprintf(stderr, "the nine pictures are not in place\n");
        return 1;
    }

    // The raw side: a target of the same size holding the background picture.
    SDL_Renderer* raw = bench.raw();
    SDL_Texture* target = SDL_CreateTexture(raw, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 576);
    SDL_Texture* background = bench.rawTexture("tuyabg1.jpg");
    SDL_SetRenderTarget(raw, target);
    SDL_RenderCopy(raw, background, nullptr, nullptr);
    SDL_SetRenderTarget(raw, nullptr);
    std::vector<unsigned char> pixels(std::size_t(1024) * 576 * 4);
    tjhandle compressor = tjInitCompress();

    std::vector<double> touch, bare, counting, counter;
    for (int i = 0; i < kWarmUp + options.iterations; ++i) {
        bench.readyRaw();
        double t0 = doodlebench::nowMs();
        SDL_SetRenderTarget(raw, target);
        SDL_RenderReadPixels(raw, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), 1024 * 4);
        SDL_SetRenderTarget(raw, nullptr);
        unsigned char* jpeg = nullptr;
        unsigned long jpegSize = 0;
        const bool encoded = tjCompress2(compressor, pixels.data(), 1024, 0, 576, TJPF_RGBA, &jpeg, &jpegSize,
                                         TJSAMP_420, 90, TJFLAG_ACCURATEDCT) == 0;
        const bool written = encoded && writeSynced(bench.dataDir(), "bare.jpg", jpeg, jpegSize);
        tjFree(jpeg);
        double t1 = doodlebench::nowMs();
        if (!written) {
            std::fprintf(stderr, "the bare write failed\n");
            return 1;
        }

        bench.readyEngine();
        const double t1e = doodlebench::nowMs();
        input.touchBegan({955, 50});
        input.touchEnded({955, 50});
        double t2 = doodlebench::nowMs();
        if (tuya->savedPicture() != 10 || !files.writableFileExists("10.jpg")) {
            std::fprintf(stderr, "the save touch saved nothing\n");
            return 1;
        }

        double t3 = doodlebench::nowMs();
        const int counted = store::countPictures();
        double t4 = doodlebench::nowMs();
        if (counted != 10) {
            std::fprintf(stderr, "counted %d pictures, expected 10\n", counted);
            return 1;
        }

        // Back to nine pictures and the counter at 10 for the next round (not measured); the
        // flying copy is not part of the touch.
        tuya->unschedule("callback");
        files.removeWritableFile("10.jpg");
        const double t5 = doodlebench::nowMs();
        files.writeFileAtomically("count.txt", "10");
        const double t6 = doodlebench::nowMs();
        director.frame(1.0f / 60);
        engine::AutoreleasePool::current().drain();
        if (i < kWarmUp) continue;
        bare.push_back(t1 - t0);
        touch.push_back(t2 - t1e);
        counting.push_back(t4 - t3);
        counter.push_back(t6 - t5);
    }
    tjDestroy(compressor);
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(target);

    const doodlebench::Summary b = doodlebench::summarise(bare), s = doodlebench::summarise(touch),
                               c = doodlebench::summarise(counting), w = doodlebench::summarise(counter);
    std::printf("doodle save: nine pictures present, %d iterations, data in %s\n", options.iterations,
                bench.dataDir().c_str());
    std::printf("  engine renderer: %s; raw renderer: %s\n", bench.engineRendererName().c_str(),
                bench.rawRendererName().c_str());
    doodlebench::report("bare read-back + encode + synced write", b);
    doodlebench::report("whole save touch through the scene", s);
    doodlebench::report("counting the ten pictures (once more, apart)", c);
    doodlebench::report("one synced rewrite of the counter (apart)", w);
    std::printf("  ratio to the bare baseline: %.2f (aim: at most 1.30)\n", b.median > 0 ? s.median / b.median : 0.0);
    return 0;
}
