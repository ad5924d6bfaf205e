/*
 * Sends touches to the doodle scene, does comparable work with plain SDL, turbojpeg and file
 * calls, and enters the ratio of the medians in the figure table. The two strokes, the warm save
 * and the cold save run in turn, and each empties the data directory first, so that none meets the
 * pictures of the one before. For the cold save the program starts itself again: coldSaveChild
 * prints one time, and coldSave reads it from the child's output. A scene that does not build or a
 * save that leaves no picture is entered as missing, and the next figure goes on.
 */
#include "bench/doodle_figures.h"

#include <SDL.h>
#include <fcntl.h>
#include <stdlib.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bench/raw_frame.h"
#include "bench/sample_set.h"
#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "doodle/ctuya.h"
#include "doodle/stroke.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ref.h"

namespace bench {

namespace {

constexpr const char* kSection = "Doodle, software renderer: through the scene / plain SDL and libjpeg-turbo";

// A raw SDL software renderer drawing into a canvas-sized target, as the doodle's canvas is.
struct RawCanvas {
    // The renderer draws on screen and owns both textures, which sets the order of destruction
    // below. dot stays null and its size 0 until loadDot, which therefore comes before stamp.
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;
    SDL_Texture* dot = nullptr;
    int dotW = 0, dotH = 0;

    RawCanvas() {
        screen = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(screen);
        canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 576);
        // The paper is made white once; the stamps of later calls pile up on it, as they are not
        // cleared between rounds.
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    ~RawCanvas() {
        if (dot) SDL_DestroyTexture(dot);
        SDL_DestroyTexture(canvas);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(screen);
    }
    // The stamp picture from the same file the doodle stamps with, filtered as the engine filters it.
    void loadDot(const std::string& path) {
        engine::Image image;
        if (!engine::platform().images->load(path, image)) {
            std::fprintf(stderr, "bench: cannot load %s\n", path.c_str());
            std::exit(1);
        }
        dot = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        // The loaded pixels are RGBA bytes, four to a pixel. They are turned into the canvas's own
        // format here, ahead of the timing, so that the conversion is not charged to the stamps.
        std::vector<std::uint8_t> argb(image.pixels.size());
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
        SDL_UpdateTexture(dot, nullptr, argb.data(), image.width * 4);
        SDL_SetTextureScaleMode(dot, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
        dotW = image.width;
        dotH = image.height;
    }
    // One tinted, scaled copy per stamp into the canvas.
    void stamp(const std::vector<engine::Vec2>& points, float scale) {
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetTextureColorMod(dot, 0, 0, 0);
        SDL_SetTextureAlphaMod(dot, 255);
        const float w = float(dotW) * scale, h = float(dotH) * scale;
        for (engine::Vec2 p : points) {
            // The points are stamp centres with y going up, while SDL wants the top left corner
            // with y going down. A 20 x 20 stamp at (100, 300) gets x = 100 - 10 = 90 and y = 576
            // - 300 - 10 = 266.
            const SDL_FRect r{p.x - w / 2, 576 - p.y - h / 2, w, h};
            SDL_RenderCopyF(renderer, dot, nullptr, &r);
        }
        // SDL queues the copies and carries them out when the target changes. Without this switch
        // the caller's clock would stop before the stamps were drawn.
        SDL_SetRenderTarget(renderer, nullptr);
    }
};

// True when the whole file is on disk under its final name. A failure on the way may leave the
// .tmp file, which the next call truncates and uses again.
bool writeChecked(const std::string& path, const unsigned char* data, unsigned long size) {
    // The same steps the game takes: a temporary file, every byte written, synced, closed, renamed.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    unsigned long done = 0;
    while (done < size) {
        // write may take fewer bytes than it was offered, so the loop goes on from done: after
        // 4096 of 10000 bytes, the next call offers the remaining 5904.
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<unsigned long>(n);
    }
    // The data is synced before the rename, so that the final name does not come to stand for
    // bytes that a power cut could still lose. The result is kept rather than returned at once,
    // because the descriptor has to be closed either way.
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) return false;
    // The part up to and including the last slash: "/tmp/x/raw.jpg" gives "/tmp/x/". Syncing the
    // directory makes the rename itself last; a failure there does not change the result.
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

void DoodleFigures::run(FigureTable& table) {
    // The last number is a check, not a setting: when segmentStamps makes another count, the
    // figure is entered as missing instead of giving a time for different work.
    stroke(table, 0.0f, 50, 502);
    stroke(table, 1.0f, 100, 18);
    save(table);
    coldSave(table);
    stage_.clearData();
}

// Draws a stroke on the doodle's paper and times one touch on save; negative when it saved nothing.
static double timedSave(EngineStage& stage) {
    stage.show(Ctuya::createScene());
    if (!dynamic_cast<Ctuya*>(stage.layer())) return -1;
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    input.touchBegan({100, 300});
    // The finger goes right in steps of 35 while y runs through 320, 340, 360, 380 and 300, so the
    // line is a zigzag. The twentieth move ends at (800, 300), where the finger is lifted.
    for (int k = 1; k <= 20; ++k) input.touchMoved({100 + 35.0f * float(k), 300 + float((k % 5) * 20)});
    input.touchEnded({800, 300});
    stage.frames(1);
    // The number of directory entries before and after tells whether the touch made a new file.
    // Both counts are taken outside the clock.
    const int before = int(std::distance(std::filesystem::directory_iterator(engine::FileUtils::instance().getWritablePath()),
                                         std::filesystem::directory_iterator{}));
    const double t0 = nowMs();
    input.touchBegan({955, 50});
    input.touchEnded({955, 50});
    // The save is finished when touchEnded returns, so the frame that follows is not part of the
    // time.
    const double t1 = nowMs();
    stage.frames(1);
    const int after = int(std::distance(std::filesystem::directory_iterator(engine::FileUtils::instance().getWritablePath()),
                                        std::filesystem::directory_iterator{}));
    return after > before ? t1 - t0 : -1;
}

// Standard output is the channel to coldSave, which reads it with atof: text printed ahead of the
// number would count as a failed run. The writable path is set before timedSave, which counts the
// files there.
int DoodleFigures::coldSaveChild(EngineStage& stage, const std::string& dataDir) {
    std::string dir = dataDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    engine::FileUtils::instance().setWritablePath(dir);
    const double ms = timedSave(stage);
    if (ms < 0) return 1;
    std::printf("%.4f\n", ms);
    return 0;
}

void DoodleFigures::coldSave(FigureTable& table) {
    const char* what = "save: the first in a fresh process, nine pictures in the store";
    namespace fs = std::filesystem;
    // The nine pictures, saved a while ago, kept apart; each run saves into a copy of them.
    stage_.clearData();
    stage_.savePictures(9);
    std::error_code ec;
    std::string work = (fs::temp_directory_path() / "crayonbox-bench-cold-XXXXXX").string();
    if (!mkdtemp(work.data())) {
        table.missing(kSection, what, "no temporary directory");
        return;
    }
    const std::string nine = work + "/nine", run = work + "/run";
    fs::create_directories(nine, ec);
    for (int n = 1; n <= 9; ++n) {
        const fs::path from = stage_.dataDir() + std::to_string(n) + ".jpg", to = nine + "/" + std::to_string(n) + ".jpg";
        fs::copy_file(from, to, ec);
        fs::last_write_time(to, fs::last_write_time(from, ec) - std::chrono::minutes(1), ec);
    }
    fs::copy_file(stage_.dataDir() + "count.txt", nine + "/count.txt", ec);
    stage_.clearData();

    // On Linux this link leads to the running program, so the child is the same build as its
    // parent.
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    SampleSet withNine, withNone;
    std::string error;
    // A third of the warm saves, but at least three, as each sample costs a whole process: 30
    // saves give 10 runs, and 6 would give 2 and are raised to 3.
    const int runs = std::max(3, saves_ / 3);
    for (int i = 0; i < runs && error.empty(); ++i) {
        // The two kinds take turns within each round, so that a slow change in the machine's load
        // touches both medians alike.
        for (const bool pictures : {true, false}) {
            // The child before this one added a picture, so the directory is made anew for each
            // process.
            fs::remove_all(run, ec);
            if (pictures) fs::copy(nine, run, ec);
            else fs::create_directories(run, ec);
            devkit::ChildProcess::Setup setup;
            setup.args = {self, "--cold-save", run};
            const devkit::RunResult done = devkit::runToEnd(setup, 60);
            const double ms = done.status == 0 ? std::atof(done.out.c_str()) : -1;
            // Covers both failures: a bad exit status gives -1, and output without a number makes
            // atof return 0. The break leaves the inner loop, and the filled error then stops the
            // outer one.
            if (ms <= 0) {
                error = "the fresh process did not save: " + done.err.substr(0, 200);
                break;
            }
            (pictures ? withNine : withNone).add(ms);
        }
    }
    fs::remove_all(work, ec);
    if (!error.empty()) {
        table.missing(kSection, what, error);
        return;
    }
    // Both medians come from the game's own save here, so the ratio shows what nine pictures add
    // to a first save, not the distance to plain SDL. The figure therefore carries no target.
    FigureTable::Figure figure = FigureTable::ratio(
        kSection, what, withNine.median(), withNone.median(), 0,
        "baseline: the same first save with no picture there; each in a process of its own (median of " +
            std::to_string(withNine.size()) + "), where the store checks every picture once");
    figure.target = FigureTable::Target::None;
    table.add(figure);
}

void DoodleFigures::stroke(FigureTable& table, float brushScale, float length, int expectedStamps) {
    stage_.clearData();
    stage_.show(Ctuya::createScene());
    auto* tuya = dynamic_cast<Ctuya*>(stage_.layer());
    if (!tuya) {
        table.missing(kSection, "stroke", "the doodle scene did not build");
        return;
    }
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    // The knob from the middle to the height that gives this brush scale.
    const float knobY = tuya->knob()->getPositionY();
    // The scale runs against the height: 1 leaves the knob at kKnobBottom, and 0 adds the whole
    // way up to kKnobTop.
    const float wanted = Ctuya::kKnobBottom + (1 - brushScale) * (Ctuya::kKnobTop - Ctuya::kKnobBottom);
    input.touchBegan({958, knobY});
    input.touchMoved({958, wanted});
    input.touchEnded({958, wanted});
    stage_.frames(1);
    char what[96];
    std::snprintf(what, sizeof what, "stroke: one movement of %.0f points at s = %.0f (%d stamps)", double(length),
                  double(brushScale), expectedStamps);
    // The raw side stamps with brushScale while the scene uses the knob's own value, so any
    // difference would compare unequal work. The test is exact; run asks for the two ends, 0 and
    // 1.
    if (tuya->brushScale() != brushScale) {
        table.missing(kSection, what, "the knob did not give the brush scale");
        return;
    }
    const engine::Vec2 left{100, 300}, right{100 + length, 300};
    const std::vector<engine::Vec2> forth = doodle::segmentStamps(left, right, brushScale);
    // Worked out before the clock starts, for the odd rounds, in which the finger returns. It can
    // then stay down for the whole loop, and each sample holds one movement without the touch's
    // beginning or end.
    const std::vector<engine::Vec2> back = doodle::segmentStamps(right, left, brushScale);
    if (static_cast<int>(forth.size()) != expectedStamps) {
        table.missing(kSection, what, "the movement does not make the stamps it should");
        return;
    }
    RawCanvas raw;
    raw.loadDot(engine::FileUtils::instance().fullPathForFilename("xiangpidian.png"));
    const float scale = doodle::stampScale(brushScale);

    SampleSet game, baseline;
    constexpr int kWarmUp = 10;
    input.touchBegan(left);
    for (int i = 0; i < kWarmUp + strokes_; ++i) {
        const bool forward = i % 2 == 0;
        const double t0 = nowMs();
        raw.stamp(forward ? forth : back, scale);
        const double t1 = nowMs();
        input.touchMoved(forward ? right : left);
        // The stamps of the movement go with the pool, as they would at the end of the frame.
        engine::AutoreleasePool::current().drain();
        const double t2 = nowMs();
        // The frame comes after t2, so drawing the screen is not charged to the stroke. It also
        // runs in the warm-up rounds, which do the full work and merely drop their times.
        stage_.frames(1);
        if (i < kWarmUp) continue;
        baseline.add(t1 - t0);
        game.add(t2 - t1);
    }
    input.touchEnded(left);
    table.add(FigureTable::ratio(kSection, what, game.median(), baseline.median(), 1.3,
                                 "baseline: one tinted, scaled SDL_RenderCopy per stamp into a 1024x576 target"));
}

void DoodleFigures::save(FigureTable& table) {
    const char* what = "save: one touch on save, nine pictures in the store (capture, count, JPEG, write)";
    stage_.clearData();
    stage_.savePictures(9);
    // Saved a while ago, as a child's earlier pictures are: the store checks a picture once it has
    // rested (a fresh one is checked again at every count).
    engine::FileUtils& files = engine::FileUtils::instance();
    for (int n = 1; n <= 9; ++n) {
        std::error_code ignored;
        const std::filesystem::path path = stage_.dataDir() + std::to_string(n) + ".jpg";
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path, ignored) - std::chrono::minutes(1),
                                         ignored);
    }
    stage_.show(Ctuya::createScene());
    if (!dynamic_cast<Ctuya*>(stage_.layer())) {
        table.missing(kSection, what, "the doodle scene did not build");
        return;
    }
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    // Something on the paper, so that the picture is not a plain one.
    input.touchBegan({100, 300});
    for (int k = 1; k <= 20; ++k) input.touchMoved({100 + 35.0f * float(k), 300 + float((k % 5) * 20)});
    input.touchEnded({800, 300});
    stage_.frames(1);

    // The raw side captures the same screen: the doodle's frame drawn again with plain SDL calls,
    // read back, encoded as the game encodes (4:2:0, quality 90, accurate DCT) and written with
    // the same checks. The frame is drawn although nothing on the screen changed since the last.
    stage_.device().startRecording();
    engine::Director::instance().redrawAll();
    stage_.frames(1);
    const std::vector<PictureRecorder::Call> frame = stage_.device().stopRecording();
    RawFrame raw(EngineStage::kWidth, EngineStage::kHeight);
    // Done once ahead of the loop, so that the rounds time the drawing and not this preparation.
    raw.prepare(stage_.device(), frame);
    tjhandle encoder = tjInitCompress();
    std::vector<std::uint8_t> pixels(std::size_t(EngineStage::kWidth) * EngineStage::kHeight * 4);
    // In the same directory as the game's pictures, so that both sides write and sync on the same
    // file system.
    const std::string rawPath = stage_.dataDir() + "raw.jpg";

    SampleSet game, baseline, bare;
    constexpr int kWarmUp = 3;
    // The flying copy looks for a picture taken away for the next round: no warning for that.
    engine::Log::setLevel(engine::LogLevel::Error);
    for (int i = 0; i < kWarmUp + saves_; ++i) {
        const double t0 = nowMs();
        raw.draw(frame);
        const double t1 = nowMs();
        const bool read = raw.readPixels(pixels);
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // Each step runs when the one before succeeded. With a null buffer tjCompress2 allocates
        // the output itself, and tjFree releases it, also when it is still null. The row length 0
        // means tightly packed rows.
        const bool encoded = read && tjCompress2(encoder, pixels.data(), EngineStage::kWidth, 0, EngineStage::kHeight,
                                                 TJPF_RGBA, &jpeg, &size, TJSAMP_420, 90, TJFLAG_ACCURATEDCT) == 0;
        const bool written = encoded && writeChecked(rawPath, jpeg, size);
        tjFree(jpeg);
        const double t2 = nowMs();
        input.touchBegan({955, 50});
        input.touchEnded({955, 50});
        const double t3 = nowMs();
        // With nine pictures there the touch has to make number 10, so this file proves that the
        // round timed a real save. It is looked up after t3, outside the time.
        if (!written || !files.writableFileExists("10.jpg")) {
            table.missing(kSection, what, written ? "the doodle did not save picture 10" : "the raw write failed");
            tjDestroy(encoder);
            return;
        }
        // Back to nine pictures for the next save; the flying copy finds no picture and stays away.
        files.removeWritableFile("10.jpg");
        // The counter goes back together with the picture, so that the next round writes 10.jpg
        // again, the name checked above.
        files.writeFileAtomically("count.txt", "10");
        // This frame has to follow the removal: run earlier, it would let the flying copy find the
        // picture.
        stage_.frames(1);
        if (i < kWarmUp) continue;
        // The three series share their clock readings: with 2 ms of drawing and 10 ms for
        // read-back, encoding and writing, baseline gets 12 and bare gets 10.
        baseline.add(t2 - t0);
        bare.add(t2 - t1);
        game.add(t3 - t2);
    }
    tjDestroy(encoder);
    engine::Log::setLevel(engine::LogLevel::Warning);
    char note[200];
    // The note carries a second, stricter ratio that leaves out the raw drawing: a game median of
    // 13 ms against a bare one of 10 ms reads 1.30x. A bare median of zero prints 0.00 instead of
    // dividing by it.
    std::snprintf(note, sizeof note,
                  "baseline: the frame drawn raw, read back, tjCompress2, write, fsync, rename; %.2fx of the "
                  "read-back, encode and write alone",
                  bare.median() > 0 ? game.median() / bare.median() : 0.0);
    table.add(FigureTable::ratio(kSection, what, game.median(), baseline.median(), 1.3, note));
}

}  // namespace bench
