#include "bench/gallery_figure.h"

#include <SDL.h>
#include <stdlib.h>
#include <SDL_image.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/sample_set.h"
#include "engine/decode_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "gallery/cbaocun.h"
#include "kit/game_layout.h"
#include "store/saved_works_store.h"

namespace bench {

namespace {

// The thumbnails' scale (the larger of 0.2 and 0.34), as the gallery asks for it.
constexpr float kThumbnailScale = 0.34f;

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The raw side of the like-for-like figure: what the gallery does for its ten thumbnails, with
// libjpeg-turbo and SDL directly. Each file is read and decoded at the game's reduced scale on as
// many threads as the game decodes with, the thumbnail crop is cut out (its rows past the
// picture's top repeat the edge, as the game's do), and each becomes a texture.
class RawThumbnails {
public:
    RawThumbnails(SDL_Renderer* renderer, int denominator, unsigned threads)
        : renderer_(renderer), denominator_(denominator), threads_(std::max(1u, threads)) {}

    // The whole screen of the gallery, as its first frame: the background, the return button and
    // the ten framed thumbnails, each image decoded afresh (the gallery empties the image caches
    // before it lists), drawn and presented. The images with words are found where the game finds
    // them (in the language's folder). False when a picture or an image did not load: a baseline
    // that quietly draws nothing would make the game look slow.
    bool drawGallery(const std::vector<std::string>& paths) {
        std::vector<SDL_Texture*> textures = make(paths);
        bool all = textures.size() == paths.size();
        auto load = [&](const char* name) {
            SDL_Surface* s = IMG_Load(engine::FileUtils::instance().fullPathForFilename(name).c_str());
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
            if (s) SDL_FreeSurface(s);
            all = all && t;
            return t;
        };
        SDL_Texture* background = load("baocunbg.jpg");
        SDL_Texture* back = load("return.png");
        SDL_Texture* frame = load("jietubg.png");
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, background, nullptr, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(back, nullptr, nullptr, &w, &h);
        // The design's y runs up, the screen's down.
        const int backX = int(kit::kReturnButton.x), backY = int(kit::kDesignHeight - kit::kReturnButton.y);
        const SDL_Rect backAt{backX - w / 2, backY - h / 2, w, h};
        SDL_RenderCopy(renderer_, back, nullptr, &backAt);
        SDL_QueryTexture(frame, nullptr, nullptr, &w, &h);
        for (std::size_t k = 1; k <= textures.size(); ++k) {
            const int x = int(kit::kGalleryGap * k + (2 * k - 1) * w / 2), y = int(kit::kDesignHeight - kit::kGalleryRowY);
            const SDL_Rect frameAt{x - w / 2, y - h / 2, w, h};
            SDL_RenderCopy(renderer_, frame, nullptr, &frameAt);
            const SDL_Rect pictureAt{x - 84, y - 82, 168, 163};
            SDL_RenderCopy(renderer_, textures[k - 1], nullptr, &pictureAt);
        }
        SDL_RenderPresent(renderer_);
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        for (SDL_Texture* t : {background, back, frame})
            if (t) SDL_DestroyTexture(t);
        return all;
    }

    // The textures made (one a file that decoded).
    std::vector<SDL_Texture*> make(const std::vector<std::string>& paths) {
        std::vector<Cut> cuts(paths.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            tjhandle tj = tjInitDecompress();
            for (std::size_t i = next++; i < paths.size(); i = next++) cuts[i] = cut(tj, paths[i]);
            tjDestroy(tj);
        };
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < std::min<std::size_t>(threads_, paths.size()); ++t) helpers.emplace_back(work);
        work();
        for (std::thread& helper : helpers) helper.join();
        std::vector<SDL_Texture*> textures;
        for (const Cut& c : cuts) {
            if (c.pixels.empty()) continue;
            SDL_Texture* texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, c.width, c.height);
            if (!texture) continue;
            SDL_UpdateTexture(texture, nullptr, c.pixels.data(), c.width * 4);
            // Drawn shrunk, and smoothed as the game smooths every image it shows.
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            textures.push_back(texture);
        }
        return textures;
    }

private:
    struct Cut {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;  // ARGB8888 as the screen keeps it
    };
    Cut cut(tjhandle tj, const std::string& path) const {
        Cut out;
        const std::vector<unsigned char> data = readFile(path);
        int w = 0, h = 0, subsampling = 0, colourspace = 0;
        if (data.empty() || tjDecompressHeader3(tj, data.data(), (unsigned long)data.size(), &w, &h, &subsampling,
                                                &colourspace) != 0)
            return out;
        const tjscalingfactor factor{1, denominator_};
        const int sw = TJSCALED(w, factor), sh = TJSCALED(h, factor);
        std::vector<unsigned char> decoded(std::size_t(sw) * sh * 4);
        if (tjDecompress2(tj, data.data(), (unsigned long)data.size(), decoded.data(), sw, 0, sh, TJPF_BGRA, 0) != 0)
            return out;
        const store::Crop crop = store::kThumbnailCrop;
        const double u = denominator_;
        const int x0 = int(crop.x / u + 0.5), y0 = int(crop.y / u - 0.5);
        out.width = int(crop.width / u + 0.5);
        out.height = int(crop.height / u + 0.5);
        out.pixels.resize(std::size_t(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y) {
            const int sy = std::clamp(y0 + y, 0, sh - 1);
            const int columns = std::clamp(sw - x0, 0, out.width);
            std::copy_n(decoded.data() + (std::size_t(sy) * sw + x0) * 4, std::size_t(columns) * 4,
                        out.pixels.data() + std::size_t(y) * out.width * 4);
        }
        return out;
    }

    SDL_Renderer* renderer_;
    int denominator_;
    unsigned threads_;
};

}  // namespace

std::pair<double, double> GalleryFigure::buildMs(int few, int many, int builds) {
    // Two stores side by side, built alternately, so that a busy machine slows both alike. They
    // are made in the writable directory and moved out of it (emptying it would take them too).
    const std::string home = stage_.dataDir();
    std::string stores = (std::filesystem::temp_directory_path() / "crayonbox-bench-stores-XXXXXX").string();
    if (!mkdtemp(stores.data())) return {0, 0};
    std::vector<std::string> dirs;
    std::error_code ec;
    for (int count : {few, many}) {
        stage_.clearData();
        stage_.copyPictures(count);
        const std::string dir = stores + "/" + std::to_string(count) + "/";
        std::filesystem::create_directories(dir, ec);
        for (const auto& entry : std::filesystem::directory_iterator(home, ec))
            if (entry.is_regular_file()) std::filesystem::rename(entry.path(), dir + entry.path().filename().string(), ec);
        dirs.push_back(dir);
    }
    SampleSet samples[2];
    constexpr int kWarmUp = 2;
    for (int i = 0; i < kWarmUp + builds; ++i) {
        for (int side = 0; side < 2; ++side) {
            engine::FileUtils::instance().setWritablePath(dirs[side]);
            const double t0 = nowMs();
            stage_.show(Cbaocun::createScene());
            const double t1 = nowMs();
            // An empty scene in between, so that the next build does not pay for tearing this one down.
            stage_.show(engine::Scene::create());
            stage_.frames(1);
            if (i >= kWarmUp) samples[side].add(t1 - t0);
        }
    }
    engine::FileUtils::instance().setWritablePath(home);
    stage_.clearData();
    std::filesystem::remove_all(stores, ec);
    return {samples[0].median(), samples[1].median()};
}

void GalleryFigure::run(FigureTable& table) {
    const char* section = "Gallery, software renderer: the scene / the same work done raw";
    const char* what = "gallery: build with ten pictures and draw its first frame";
    stage_.clearData();
    stage_.savePictures(10);
    // Nothing here is drawn again raw from the game's own pictures.
    stage_.device().setKeepingPictures(false);

    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    const int denominator = engine::SpriteFrame::decodeDenominator(kThumbnailScale);
    const unsigned threads =
        std::min(engine::DecodePool::instance().maxThreads(), std::max(1u, std::thread::hardware_concurrency()));
    RawThumbnails raw(renderer, denominator, threads);
    std::vector<std::string> paths;
    for (int n = 1; n <= 10; ++n) paths.push_back(stage_.dataDir() + std::to_string(n) + ".jpg");

    SampleSet game, sameWork, fullSize;
    constexpr int kWarmUp = 2;
    bool listed = true;
    for (int i = 0; i < kWarmUp + builds_; ++i) {
        // Raw, as the game does it: reduced decoding side by side, the crop, the textures.
        const double t0 = nowMs();
        listed = raw.drawGallery(paths) && listed;
        const double t1 = nowMs();
        std::vector<SDL_Texture*> textures;

        // Raw, the way the first figure was taken: the ten files decoded in full, one at a time.
        const double t2 = nowMs();
        for (const std::string& path : paths) {
            SDL_Surface* s = IMG_Load(path.c_str());
            if (!s) continue;
            textures.push_back(SDL_CreateTextureFromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        const double t3 = nowMs();
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        listed = listed && textures.size() == 10;

        // The scene: from the scene factory to its first frame drawn.
        const double t4 = nowMs();
        stage_.show(Cbaocun::createScene());
        const double t5 = nowMs();
        // An empty scene in between, so that the next build does not pay for tearing this one down.
        stage_.show(engine::Scene::create());
        stage_.frames(1);
        if (i < kWarmUp) continue;
        sameWork.add(t1 - t0);
        fullSize.add(t3 - t2);
        game.add(t5 - t4);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    if (!listed) {
        stage_.clearData();
        table.missing(section, what, "the ten saved pictures or the gallery's images did not all load");
        return;
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "baseline: libjpeg-turbo at 1/%d on %u threads, the thumbnail crop, a texture each, the "
                  "background, button and frames decoded, the screen drawn: what the game does",
                  denominator, threads);
    table.add(FigureTable::ratio(section, what, game.median(), sameWork.median(), 1.3, note));
    FigureTable::Figure old = FigureTable::ratio(
        section, std::string(what) + ", against the first baseline", game.median(), fullSize.median(), 0,
        "baseline: IMG_Load + SDL_CreateTextureFromSurface of the ten 1024x576 JPEGs in full, on one thread "
        "(more work than the game does)");
    old.target = FigureTable::Target::None;
    table.add(old);

    // The gallery's own cost as the store grows: what it builds and decodes follows the screen.
    for (const int pictures : {100, 1000}) {
        const auto [ten, many] = buildMs(10, pictures, builds_);
        table.add(FigureTable::ratio(
            "Gallery, software renderer: a store of many pictures / ten",
            "gallery: build with " + std::to_string(pictures) + " pictures and draw its first frame", many, ten, 2.0,
            "baseline: the same with ten pictures, built alternately; the pictures copied in as a parent would"));
    }
    stage_.device().setKeepingPictures(true);
    runWithManyScanPictures(table);
}

void GalleryFigure::runWithManyScanPictures(FigureTable& table) {
    const char* section = "Gallery, software renderer: the scene / SDL_image";
    const char* what = "gallery: one picture and nine 8192x8192 progressive JPEGs of 2082 scans, which it refuses";
    // The picture fuzzer's regression input: eight bytes of crop, then the picture.
    std::ifstream in(CRAYONBOX_BENCH_MANY_SCAN_PICTURE, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept.size() < 8) {
        table.missing(section, what, "the many-scan picture is not there");
        return;
    }
    const std::string hostile = kept.substr(8);
    stage_.clearData();
    stage_.savePictures(1);
    SampleSet game, baseline;
    constexpr int kWarmUp = 2;
    for (int i = 0; i < kWarmUp + builds_; ++i) {
        // Alternately the gallery with the one picture alone, and with the nine beside it.
        for (bool withHostile : {false, true}) {
            for (int n = 2; n <= 10; ++n) {
                const std::string path = stage_.dataDir() + std::to_string(n) + ".jpg";
                if (withHostile) std::ofstream(path, std::ios::binary) << hostile;
                else std::remove(path.c_str());
            }
            const double t0 = nowMs();
            stage_.show(Cbaocun::createScene());
            const double t1 = nowMs();
            stage_.show(engine::Scene::create());
            stage_.frames(1);
            if (i >= kWarmUp) (withHostile ? game : baseline).add(t1 - t0);
        }
    }
    stage_.clearData();
    table.add(FigureTable::ratio(section, what, game.median(), baseline.median(), 1.5,
                                 "baseline: the same gallery with the one picture alone (each such picture took "
                                 "seconds to decode before the scan limit)"));
}

}  // namespace bench
