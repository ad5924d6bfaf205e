// Building the gallery with ten saved pictures (listing, decoding, textures, thumbnails) beside
// the raw cost of decoding the same ten files at full size with SDL_image, measured in the same
// run, interleaved. Also the store's listing alone (with one decoding thread, with the default,
// and at full size as a reference), and how close each decoding scale brings the thumbnail on
// screen to the picture shrunk with a proper area average.
//
//   gallery_bench [--iterations N] [--assets DIR] [--threads N]

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/store_bench_support.h"
#include "engine/director.h"
#include "engine/platform.h"
#include "engine/ref.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "gallery/cbaocun.h"
#include "gallery/saved_works_store.h"

namespace {

constexpr int kPictures = 10;
constexpr int kWarmUp = 3;
// How the gallery shows a thumbnail: the thumbnail crop at these scales.
constexpr float kShownX = 0.2f, kShownY = 0.34f;

void leaveScene(storebench::Stage& stage) {
    engine::Director::instance().replaceScene(engine::Scene::create());
    stage.frame();
    engine::AutoreleasePool::current().drain();
}

// The thumbnail as the screen shows it, from a texture decoded at 1/denominator.
engine::Image shownThumbnail(const std::string& path, int denominator, int& texelsWide, int& texelsHigh) {
    const store::Crop& c = store::kThumbnailCrop;
    engine::Sprite* thumbnail =
        engine::Sprite::createIfLoads(path, engine::Rect(c.x, c.y, c.width, c.height), 1.0f / float(denominator));
    if (!thumbnail) return {};
    texelsWide = thumbnail->getSpriteFrame()->texture()->pixelWidth();
    texelsHigh = thumbnail->getSpriteFrame()->texture()->pixelHeight();
    thumbnail->setAnchorPoint({0, 0});
    thumbnail->setPosition(0, 0);
    thumbnail->setScaleX(kShownX);
    thumbnail->setScaleY(kShownY);
    engine::RenderTexture* target = engine::RenderTexture::create(1024, 576);
    target->clear({0, 0, 0, 255});
    target->begin();
    target->drawNode(thumbnail);
    target->end();
    return target->readPixels();
}

// The thumbnail crop of the full picture shrunk to w x h by averaging the area under each pixel
// (edge rows repeat above the picture, as the crop says): what a thumbnail should look like.
std::vector<double> areaAverage(const engine::Image& full, int w, int h) {
    const store::Crop& c = store::kThumbnailCrop;
    std::vector<double> out(std::size_t(w) * h * 3, 0.0);
    const double sx = c.width / w, sy = c.height / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0}, weight = 0;
            const double y0 = y * sy, y1 = (y + 1) * sy, x0 = x * sx, x1 = (x + 1) * sx;
            for (int py = int(std::floor(y0)); py < int(std::ceil(y1)); ++py) {
                const double wy = std::min(y1, py + 1.0) - std::max(y0, double(py));
                const int fy = std::clamp(py + int(c.y), 0, full.height - 1);
                for (int px = int(std::floor(x0)); px < int(std::ceil(x1)); ++px) {
                    const double wx = std::min(x1, px + 1.0) - std::max(x0, double(px));
                    const int fx = std::clamp(px + int(c.x), 0, full.width - 1);
                    const std::uint8_t* p = full.at(fx, fy);
                    for (int k = 0; k < 3; ++k) sum[k] += wx * wy * p[k];
                    weight += wx * wy;
                }
            }
            for (int k = 0; k < 3; ++k) out[(std::size_t(y) * w + x) * 3 + k] = sum[k] / weight;
        }
    return out;
}

// Mean absolute difference (levels of 255) from the reference, and the detail kept: the summed
// size of neighbour differences as a share of the reference's (below 100 %: blurred; above:
// aliasing or blocking).
void compare(const engine::Image& shown, const std::vector<double>& reference, int w, int h, double& meanError,
             double& detail) {
    // The thumbnail lies at the bottom-left corner; the image is top-down.
    const int top = shown.height - h;
    auto shownAt = [&](int x, int y, int k) { return double(shown.at(x, top + y)[k]); };
    auto refAt = [&](int x, int y, int k) { return reference[(std::size_t(y) * w + x) * 3 + k]; };
    double error = 0, shownDetail = 0, refDetail = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                error += std::fabs(shownAt(x, y, k) - refAt(x, y, k));
                if (x + 1 < w) {
                    shownDetail += std::fabs(shownAt(x + 1, y, k) - shownAt(x, y, k));
                    refDetail += std::fabs(refAt(x + 1, y, k) - refAt(x, y, k));
                }
                if (y + 1 < h) {
                    shownDetail += std::fabs(shownAt(x, y + 1, k) - shownAt(x, y, k));
                    refDetail += std::fabs(refAt(x, y + 1, k) - refAt(x, y, k));
                }
            }
    meanError = error / (double(w) * h * 3);
    detail = refDetail > 0 ? 100.0 * shownDetail / refDetail : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const storebench::Options options = storebench::parseOptions(argc, argv, 40);
    storebench::Stage stage(options);
    stage.savePictures(kPictures);
    leaveScene(stage);
    std::vector<std::string> paths;
    long long bytes = 0;
    for (int n = 1; n <= kPictures; ++n) {
        paths.push_back(stage.dataDir() + store::pictureName(n));
        if (SDL_RWops* rw = SDL_RWFromFile(paths.back().c_str(), "rb")) {
            bytes += SDL_RWsize(rw);
            SDL_RWclose(rw);
        }
    }
    engine::TextureCache& cache = engine::TextureCache::instance();
    const unsigned defaultThreads = cache.decodeThreads();

    std::vector<double> raw, build, firstVisit, listOne, listDefault, listFull;
    auto listing = [&](std::vector<double>& samples, unsigned threads, float shownScale, bool keep) {
        cache.setDecodeThreads(threads);
        const double t0 = storebench::nowMs();
        const auto pictures = store::listPictures(store::kThumbnailCrop, shownScale);
        const double t1 = storebench::nowMs();
        cache.setDecodeThreads(defaultThreads);
        if (pictures.size() != std::size_t(kPictures)) {
            std::fprintf(stderr, "listed %zu pictures, expected %d\n", pictures.size(), kPictures);
            std::exit(1);
        }
        engine::AutoreleasePool::current().drain();
        if (keep) samples.push_back(t1 - t0);
    };
    auto gallery = [&](std::vector<double>& samples, bool nothingCached, bool keep) {
        if (nothingCached) cache.removeAllTextures();
        const double t0 = storebench::nowMs();
        engine::Scene* scene = Cbaocun::createScene();
        const double t1 = storebench::nowMs();
        auto* layer = dynamic_cast<Cbaocun*>(scene->getChildren().front());
        for (int n = 1; n <= kPictures; ++n)
            if (!layer || !layer->getChildByTag(n)) {
                std::fprintf(stderr, "the gallery has no thumbnail %d\n", n);
                std::exit(1);
            }
        engine::Director::instance().replaceScene(scene);
        stage.frame();
        leaveScene(stage);
        if (keep) samples.push_back(t1 - t0);
    };

    const float thumbnailScale = std::max(kShownX, kShownY);
    for (int i = 0; i < kWarmUp + options.iterations; ++i) {
        const bool keep = i >= kWarmUp;
        const double t0 = storebench::nowMs();
        for (const std::string& path : paths) {
            SDL_Surface* surface = IMG_Load(path.c_str());
            if (!surface) {
                std::fprintf(stderr, "SDL_image cannot load %s\n", path.c_str());
                return 1;
            }
            SDL_FreeSurface(surface);
        }
        const double t1 = storebench::nowMs();
        if (keep) raw.push_back(t1 - t0);
        // A later visit finds the gallery's own images still cached from the one before.
        gallery(firstVisit, true, keep);
        gallery(build, false, keep);
        listing(listOne, 1, thumbnailScale, keep);
        listing(listDefault, defaultThreads, thumbnailScale, keep);
        listing(listFull, 1, 1.0f, keep);
    }

    const storebench::Summary r = storebench::summarise(raw), b = storebench::summarise(build),
                              f = storebench::summarise(firstVisit), l1 = storebench::summarise(listOne),
                              ld = storebench::summarise(listDefault), lf = storebench::summarise(listFull);
    std::printf("gallery build: %d saved pictures of 1024 x 576 (%lld KiB in all), %d iterations, interleaved\n",
                kPictures, bytes / 1024, options.iterations);
    std::printf("  thumbnails decoded at 1/%d (shown at %.2f x %.2f of the crop on a 1024 x 576 screen), "
                "up to %u threads\n",
                engine::SpriteFrame::decodeDenominator(thumbnailScale), kShownX, kShownY, defaultThreads);
    storebench::report("raw: IMG_Load of the ten files at full size", r);
    storebench::report("gallery scene build (Cbaocun::createScene)", b);
    storebench::report("gallery scene build, no image cached (first visit)", f);
    storebench::report("store listing alone, thumbnail scale, 1 thread", l1);
    storebench::report("store listing alone, thumbnail scale, default threads", ld);
    storebench::report("store listing alone, full size, 1 thread (reference)", lf);
    auto ratio = [&](const storebench::Summary& s) { return r.median > 0 ? s.median / r.median : 0.0; };
    std::printf("  ratio of the gallery build to the raw decoding: %.2f (aim: at most 0.60)\n", ratio(b));
    std::printf("  ratio, first visit: %.2f; listing with 1 thread: %.2f; default threads: %.2f; full size: %.2f\n",
                ratio(f), ratio(l1), ratio(ld), ratio(lf));

    // Sharpness: each scale's thumbnail on screen against the area-averaged picture.
    engine::Image full;
    if (!engine::platform().images->load(paths.front(), full)) return 1;
    const int w = int(std::lround(store::kThumbnailCrop.width * kShownX));
    const int h = int(std::floor(store::kThumbnailCrop.height * kShownY));
    const std::vector<double> reference = areaAverage(full, w, h);
    std::printf("  thumbnail of picture 1 on screen (%d x %d pixels) against its area average:\n", w, h);
    for (int denominator : {1, 2, 4, 8}) {
        int tw = 0, th = 0;
        const engine::Image shown = shownThumbnail(paths.front(), denominator, tw, th);
        if (shown.empty()) return 1;
        double error = 0, detail = 0;
        compare(shown, reference, w, h, error, detail);
        std::printf("    decoded at 1/%d: texture %3d x %3d, mean difference %5.2f levels, detail kept %5.1f %%\n",
                    denominator, tw, th, error, detail);
        engine::AutoreleasePool::current().drain();
    }
    return 0;
}
