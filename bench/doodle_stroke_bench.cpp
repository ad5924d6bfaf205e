// The doodle's heavy movements: at the thinnest brush the stamps are 0.1 points apart, so 50
// points make 502 of them; at the thickest, one movement across the paper covers the most
// pixels. Measured through the scene (a touch movement delivered by the director's dispatcher,
// drawn into the canvas) beside the same tinted, scaled dots drawn straight with SDL into a
// target of the same size, one by one and as one geometry call, on the same kind of renderer in
// the same run.
//
//   doodle_stroke_bench [--renderer software|opengl] [--iterations N]
//   xvfb-run -a doodle_stroke_bench --renderer opengl

#include <cstdio>
#include <vector>

#include "bench/doodle_bench_support.h"
#include "doodle/ctuya.h"
#include "doodle/stroke.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/renderer.h"

namespace {

constexpr engine::Vec2 kLeft{100, 300}, kRight{150, 300};
constexpr int kWarmUp = 20;

struct RawStroke {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Texture* dot = nullptr;
    int dotW = 0, dotH = 0;
    std::vector<SDL_Vertex> vertices;

    // The rectangle a stamp covers, in target pixels (y down).
    SDL_FRect rectAt(engine::Vec2 p, float scale) const {
        const float w = float(dotW) * scale, hgt = float(dotH) * scale;
        return {p.x - w / 2, 576 - p.y - hgt / 2, w, hgt};
    }

    void oneByOne(const std::vector<engine::Vec2>& points, float scale) {
        SDL_SetRenderTarget(renderer, target);
        SDL_SetTextureColorMod(dot, 0, 0, 0);
        SDL_SetTextureAlphaMod(dot, 255);
        for (engine::Vec2 p : points) {
            const SDL_FRect r = rectAt(p, scale);
            SDL_RenderCopyF(renderer, dot, nullptr, &r);
        }
        SDL_SetRenderTarget(renderer, nullptr);
    }

    void asGeometry(const std::vector<engine::Vec2>& points, float scale) {
        vertices.clear();
        const SDL_Color black{0, 0, 0, 255};
        for (engine::Vec2 p : points) {
            const SDL_FRect r = rectAt(p, scale);
            const SDL_Vertex tl{{r.x, r.y}, black, {0, 0}}, tr{{r.x + r.w, r.y}, black, {1, 0}};
            const SDL_Vertex bl{{r.x, r.y + r.h}, black, {0, 1}}, br{{r.x + r.w, r.y + r.h}, black, {1, 1}};
            vertices.insert(vertices.end(), {tl, tr, bl, bl, tr, br});
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderGeometry(renderer, dot, vertices.data(), int(vertices.size()), nullptr, 0);
        SDL_SetRenderTarget(renderer, nullptr);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const doodlebench::Options options = doodlebench::parseOptions(argc, argv, 300);
    doodlebench::Bench bench(options);
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = director.getEventDispatcher();

    // The raw side: an opaque canvas-sized target holding the background, and the stamp picture.
    RawStroke raw;
    raw.renderer = bench.raw();
    raw.target = SDL_CreateTexture(raw.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 576);
    raw.dot = bench.rawTexture("xiangpidian.png");
    // Filtered as the engine filters every picture, so both sides draw the same dots.
    SDL_SetTextureScaleMode(raw.dot, SDL_ScaleModeLinear);
    SDL_QueryTexture(raw.dot, nullptr, nullptr, &raw.dotW, &raw.dotH);
    {
        SDL_Texture* background = bench.rawTexture("tuyabg1.jpg");
        SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(raw.renderer, raw.target);
        SDL_RenderCopy(raw.renderer, background, nullptr, nullptr);
        SDL_SetRenderTarget(raw.renderer, nullptr);
        SDL_DestroyTexture(background);
    }

    // The scene side: the doodle, its knob dragged to each case's brush scale.
    director.runFirstScene(Ctuya::createScene());
    director.frame(1.0f / 60);
    auto* tuya = dynamic_cast<Ctuya*>(director.getRunningScene()->getChildren().front());
    if (!tuya) return 1;

    const struct {
        const char* what;
        float brushScale;
        engine::Vec2 from, to;
    } cases[] = {
        {"the most stamps: s = 0 over 50 points", 0.0f, kLeft, kRight},
        {"s = 1 over 100 points", 1.0f, {100, 300}, {200, 300}},
        {"the most pixels: s = 1 corner to corner", 1.0f, {30, 140}, {870, 550}},
    };
    std::printf("doodle stroke, %d movements a case, back and forth\n", options.iterations);
    std::printf("  engine renderer: %s; raw renderer: %s\n", bench.engineRendererName().c_str(),
                bench.rawRendererName().c_str());
    for (const auto& c : cases) {
        // The knob from its current height to the one that gives this brush scale.
        const float knobY = tuya->knob()->getPositionY();
        const float wanted = Ctuya::kKnobBottom + (1 - c.brushScale) * (Ctuya::kKnobTop - Ctuya::kKnobBottom);
        input.touchBegan({958, knobY});
        input.touchMoved({958, wanted});
        input.touchEnded({958, wanted});
        if (tuya->brushScale() != c.brushScale) {
            std::fprintf(stderr, "the knob did not give the brush scale %f\n", double(c.brushScale));
            return 1;
        }
        const float scale = doodle::stampScale(c.brushScale);
        const std::vector<engine::Vec2> forth = doodle::segmentStamps(c.from, c.to, c.brushScale);
        const std::vector<engine::Vec2> back = doodle::segmentStamps(c.to, c.from, c.brushScale);
        input.touchBegan(c.from);

        std::vector<double> scene, oneByOne, geometry, frames;
        std::size_t worstSubmissions = 0;
        for (int i = 0; i < kWarmUp + options.iterations; ++i) {
            const bool forward = i % 2 == 0;
            const std::vector<engine::Vec2>& points = forward ? forth : back;

            bench.readyRaw();
            const double t0 = doodlebench::nowMs();
            raw.oneByOne(points, scale);
            bench.finishGpu();
            const double t1 = doodlebench::nowMs();
            raw.asGeometry(points, scale);
            bench.finishGpu();
            const double t2 = doodlebench::nowMs();

            director.renderer().resetSubmissions();
            bench.readyEngine();
            const double t2e = doodlebench::nowMs();
            input.touchMoved(forward ? c.to : c.from);
            bench.finishGpu();
            // What the movement made goes with the pool, as it would at the end of the frame.
            engine::AutoreleasePool::current().drain();
            const double t3 = doodlebench::nowMs();
            worstSubmissions = std::max(worstSubmissions, director.renderer().submissions());

            director.frame(1.0f / 60);
            bench.finishGpu();
            const double t4 = doodlebench::nowMs();
            if (i < kWarmUp) continue;
            oneByOne.push_back(t1 - t0);
            geometry.push_back(t2 - t1);
            scene.push_back(t3 - t2e);
            frames.push_back(t4 - t3);
        }
        input.touchEnded(c.from);

        const doodlebench::Summary sc = doodlebench::summarise(scene), a = doodlebench::summarise(oneByOne),
                                   b = doodlebench::summarise(geometry), f = doodlebench::summarise(frames);
        std::printf("%s: %zu stamps of %.0f px\n", c.what, forth.size(), double(float(raw.dotW) * scale));
        doodlebench::report("raw SDL, one copy per dot", a);
        doodlebench::report("raw SDL, one geometry call", b);
        doodlebench::report("doodle movement through the scene", sc);
        doodlebench::report("one whole frame of the doodle (for reference)", f);
        const double best = std::min(a.median, b.median);
        std::printf("  submissions per movement: %zu; ratio to the best raw baseline: %.2f (aim: at most 1.30)\n",
                    worstSubmissions, best > 0 ? sc.median / best : 0.0);
    }
    return 0;
}
