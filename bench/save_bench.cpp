// A whole doodle save touch with nine pictures already saved (the capture of the running scene,
// the count of the saved pictures, the JPEG encode, the checked atomic write and the counter's
// rewrite) beside one bare read-back of a 1024 x 576 target of the same renderer kind, the same
// JPEG encode and one checked, synced write renamed into place, measured in the same run,
// interleaved. Also the parts of the touch on their own, and the count when nothing is known
// about the pictures yet (the first save after the game starts).
//
//   save_bench [--iterations N] [--assets DIR] [--threads N]

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/store_bench_support.h"
#include "doodle/ctuya.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/platform.h"
#include "engine/ref.h"
#include "engine/render_texture.h"
#include "engine/texture_cache.h"
#include "gallery/saved_works_store.h"

namespace {

constexpr int kWarmUp = 5;
constexpr int kSaveButtonX = 955, kSaveButtonY = 50;

bool writeAll(int fd, const unsigned char* data, unsigned long size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

// What the game's writes do: a temporary file, a checked write, fsync, close, rename, and the
// directory synced.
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
    const storebench::Options options = storebench::parseOptions(argc, argv, 60);
    storebench::Stage stage(options);
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = director.getEventDispatcher();
    engine::FileUtils& files = engine::FileUtils::instance();
    engine::TextureCache& cache = engine::TextureCache::instance();

    // Nine pictures saved a moment ago, and the doodle scene running with a scribble on it.
    stage.savePictures(9);
    auto* tuya = dynamic_cast<Ctuya*>(director.getRunningScene()->getChildren().front());
    if (!tuya || store::readCounter() != 10) {
        std::fprintf(stderr, "the nine pictures are not in place\n");
        return 1;
    }

    // The raw side: its own software renderer on an ARGB8888 surface, a target holding the
    // same picture the scene shows.
    SDL_Surface* rawSurface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* raw = rawSurface ? SDL_CreateSoftwareRenderer(rawSurface) : nullptr;
    SDL_Texture* target = raw ? SDL_CreateTexture(raw, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 576)
                              : nullptr;
    SDL_Surface* picture = IMG_Load((stage.dataDir() + "9.jpg").c_str());
    SDL_Texture* pictureTexture = picture && raw ? SDL_CreateTextureFromSurface(raw, picture) : nullptr;
    if (!target || !pictureTexture) {
        std::fprintf(stderr, "cannot make the raw renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(picture);
    SDL_SetRenderTarget(raw, target);
    SDL_RenderCopy(raw, pictureTexture, nullptr, nullptr);
    SDL_SetRenderTarget(raw, nullptr);
    std::vector<unsigned char> pixels(std::size_t(1024) * 576 * 4);
    tjhandle compressor = tjInitCompress();

    std::vector<double> bare, touch;
    for (int i = 0; i < kWarmUp + options.iterations; ++i) {
        double t0 = storebench::nowMs();
        SDL_SetRenderTarget(raw, target);
        SDL_RenderReadPixels(raw, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), 1024 * 4);
        SDL_SetRenderTarget(raw, nullptr);
        unsigned char* jpeg = nullptr;
        unsigned long jpegSize = 0;
        const bool encoded = tjCompress2(compressor, pixels.data(), 1024, 0, 576, TJPF_RGBA, &jpeg, &jpegSize,
                                         TJSAMP_420, 90, TJFLAG_ACCURATEDCT) == 0;
        const bool written = encoded && writeSynced(stage.dataDir(), "bare.jpg", jpeg, jpegSize);
        tjFree(jpeg);
        double t1 = storebench::nowMs();
        if (!written) {
            std::fprintf(stderr, "the bare write failed\n");
            return 1;
        }

        const double t2 = storebench::nowMs();
        input.touchBegan({kSaveButtonX, kSaveButtonY});
        input.touchEnded({kSaveButtonX, kSaveButtonY});
        const double t3 = storebench::nowMs();
        if (tuya->savedPicture() != 10 || !files.writableFileExists("10.jpg")) {
            std::fprintf(stderr, "the save touch saved nothing\n");
            return 1;
        }

        // Back to nine pictures and the counter at 10 (not measured; the flying copy is not part
        // of the touch).
        tuya->unschedule("callback");
        files.removeWritableFile("10.jpg");
        files.writeFileAtomically("count.txt", "10", false);
        stage.frame();
        engine::AutoreleasePool::current().drain();
        if (i < kWarmUp) continue;
        bare.push_back(t1 - t0);
        touch.push_back(t3 - t2);
    }

    // The parts of the touch, each on its own, in a loop of their own (their extra pictures in
    // memory would change what the touch above finds to reuse).
    std::vector<double> counting, create, capture, readBack, encode, write, counter;
    for (int i = 0; i < kWarmUp + options.iterations; ++i) {
        const double t4 = storebench::nowMs();
        const int counted = store::countPictures();
        const double t5 = storebench::nowMs();
        if (counted != 9) {
            std::fprintf(stderr, "counted %d pictures, expected 9\n", counted);
            return 1;
        }
        const double t5b = storebench::nowMs();
        engine::RenderTexture* shot = engine::RenderTexture::create(1024, 576);
        const double t6 = storebench::nowMs();
        shot->clear({0, 0, 0, 0});
        shot->begin();
        shot->drawRunningScene();
        shot->end();
        const double t7 = storebench::nowMs();
        const engine::Image shotPixels = shot->readPixels();
        const double t7b = storebench::nowMs();
        std::vector<std::uint8_t> shotJpeg;
        engine::platform().images->encodeJpeg(shotPixels, 90, shotJpeg);
        const double t7c = storebench::nowMs();
        files.writeFileAtomically("part.jpg", shotJpeg.data(), shotJpeg.size());
        const double t7d = storebench::nowMs();
        files.writeFileAtomically("count.txt", "10", false);
        const double t8 = storebench::nowMs();
        stage.frame();
        engine::AutoreleasePool::current().drain();
        if (i < kWarmUp) continue;
        counting.push_back(t5 - t4);
        create.push_back(t6 - t5b);
        capture.push_back(t7 - t6);
        readBack.push_back(t7b - t7);
        encode.push_back(t7c - t7b);
        write.push_back(t7d - t7c);
        counter.push_back(t8 - t7d);
    }
    // The first count after the game starts: nothing is known about the nine pictures yet.
    std::vector<double> coldOne, coldDefault;
    const unsigned defaultThreads = cache.decodeThreads();
    for (unsigned threads : {1u, defaultThreads})
        for (int i = 0; i < 10; ++i) {
            cache.reset();
            cache.setDecodeThreads(threads);
            const double t0 = storebench::nowMs();
            const int counted = store::countPictures();
            const double t1 = storebench::nowMs();
            if (counted != 9) return 1;
            (threads == 1 ? coldOne : coldDefault).push_back(t1 - t0);
        }
    cache.setDecodeThreads(defaultThreads);

    tjDestroy(compressor);
    SDL_DestroyTexture(pictureTexture);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(raw);
    SDL_FreeSurface(rawSurface);

    const storebench::Summary b = storebench::summarise(bare), s = storebench::summarise(touch);
    std::printf("doodle save touch: nine pictures present, %d iterations, interleaved; software renderer\n",
                options.iterations);
    storebench::report("raw: read-back + encode + synced write", b);
    storebench::report("whole save touch through the doodle scene", s);
    std::printf("  its parts, each measured apart (with fresh buffers, so some dearer than in the touch):\n");
    storebench::report("  part: counting the nine pictures", storebench::summarise(counting));
    storebench::report("  part: a new 1024 x 576 render texture (kept by the store)", storebench::summarise(create));
    storebench::report("  part: drawing the running scene into it", storebench::summarise(capture));
    storebench::report("  part: reading it back", storebench::summarise(readBack));
    storebench::report("  part: the JPEG encode", storebench::summarise(encode));
    storebench::report("  part: the checked, synced write of the picture", storebench::summarise(write));
    storebench::report("  part: the rewrite of count.txt (renamed, not flushed)", storebench::summarise(counter));
    storebench::report("first count after start, 1 thread", storebench::summarise(coldOne));
    storebench::report("first count after start, default threads", storebench::summarise(coldDefault));
    std::printf("  ratio of the save touch to the raw baseline: %.2f (aim: at most 1.30)\n",
                b.median > 0 ? s.median / b.median : 0.0);
    return 0;
}
