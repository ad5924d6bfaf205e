#include "bench/gallery_figure.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/sample_set.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "gallery/cbaocun.h"

namespace bench {

void GalleryFigure::run(FigureTable& table) {
    const char* section = "Gallery, software renderer: the scene / SDL_image";
    const char* what = "gallery: build with ten pictures and draw its first frame";
    stage_.clearData();
    stage_.savePictures(10);

    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);

    SampleSet game, baseline;
    constexpr int kWarmUp = 2;
    bool listed = true;
    for (int i = 0; i < kWarmUp + builds_; ++i) {
        // The raw side: the ten files decoded in full and made into textures.
        std::vector<SDL_Texture*> textures;
        const double t0 = nowMs();
        for (int n = 1; n <= 10; ++n) {
            SDL_Surface* s = IMG_Load((stage_.dataDir() + std::to_string(n) + ".jpg").c_str());
            if (!s) continue;
            textures.push_back(SDL_CreateTextureFromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        const double t1 = nowMs();
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        listed = listed && textures.size() == 10;

        // The scene: from the scene factory to its first frame drawn.
        const double t2 = nowMs();
        stage_.show(Cbaocun::createScene());
        const double t3 = nowMs();
        // An empty scene in between, so that the next build does not pay for tearing this one down.
        stage_.show(engine::Scene::create());
        stage_.frames(1);
        if (i < kWarmUp) continue;
        baseline.add(t1 - t0);
        game.add(t3 - t2);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    stage_.clearData();
    if (!listed) {
        table.missing(section, what, "the ten saved pictures did not all load");
        return;
    }
    table.add(FigureTable::ratio(section, what, game.median(), baseline.median(), 0.6,
                                 "baseline: IMG_Load + SDL_CreateTextureFromSurface of the ten 1024x576 JPEGs"));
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
