#include "engine/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <deque>
#include <thread>

#include "engine/log.h"
#include "engine/sdl/sdl_audio_device.h"
#include "engine/sdl/sdl_font_renderer.h"
#include "engine/sdl/sdl_graphics_device.h"
#include "engine/sdl/sdl_image_codec.h"

namespace engine::sdl {

namespace {

constexpr int kBackKey = 6;
constexpr int kMaxScreenSide = 16384;

// Blocks of a screen picture's size (read-backs, full decodes, surfaces: a 1024x576 picture is
// 2.3 MB) get pages of their own, handed back the moment they are freed. Left to itself, glibc
// raises this threshold after the first such block is freed and serves later pictures from the
// heap, where they fragment: over a long session the peak then creeps up for minutes. Gallery
// thumbnails (a quarter of that) stay below it, so the decode helpers keep reusing heap memory
// for them instead of paying for fresh pages at every visit.
void keepPicturesOutOfTheHeap() {
#ifdef __GLIBC__
    static const bool once = ::mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)once;
#endif
}

}  // namespace

struct SdlPlatform::Impl {
    Uint32 subsystems = 0;  // what this platform started, to stop it again
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the headless screen
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGraphicsDevice> graphics;
    std::unique_ptr<SdlImageCodec> images;
    std::unique_ptr<SdlFontRenderer> fonts;
    std::unique_ptr<SdlAudioDevice> audio;

    // The single touch: the mouse, or one finger, whichever began it.
    enum class Source { None, Mouse, Finger };
    Source touching = Source::None;
    SDL_FingerID finger = 0;
    bool minimised = false;
    bool quitSent = false;
    std::deque<ShellInput> pending;

    ~Impl() {
        audio.reset();
        fonts.reset();
        graphics.reset();  // its textures go before the renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (subsystems) SDL_QuitSubSystem(subsystems);
    }

    void makeBackends(bool withAudio) {
        graphics = std::make_unique<SdlGraphicsDevice>(renderer);
        images = std::make_unique<SdlImageCodec>();
        fonts = std::make_unique<SdlFontRenderer>();
        audio = std::make_unique<SdlAudioDevice>(withAudio);
    }

    // Window coordinates to physical (renderer output) pixels; they differ on high-density screens.
    void toPixels(float wx, float wy, float& px, float& py) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        px = ww > 0 ? wx * float(ow) / float(ww) : wx;
        py = wh > 0 ? wy * float(oh) / float(wh) : wy;
    }

    void push(ShellInput::Kind kind, float x = 0, float y = 0) {
        ShellInput in{};
        in.kind = kind;
        in.x = x;
        in.y = y;
        pending.push_back(in);
    }

    void cancelTouch() {
        if (touching == Source::None) return;
        touching = Source::None;
        push(ShellInput::Kind::TouchCancelled);
    }

    void translate(const SDL_Event& e);
};

void SdlPlatform::Impl::translate(const SDL_Event& e) {
    using Kind = ShellInput::Kind;
    float x = 0, y = 0;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A finger also arrives as a made-up mouse click: the finger events carry it already.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        if (touching != Source::None) return;
        touching = Source::Mouse;
        toPixels(float(e.button.x), float(e.button.y), x, y);
        push(Kind::TouchBegan, x, y);
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || touching != Source::Mouse) return;
        toPixels(float(e.motion.x), float(e.motion.y), x, y);
        push(Kind::TouchMoved, x, y);
        return;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        if (touching != Source::Mouse) return;
        touching = Source::None;
        toPixels(float(e.button.x), float(e.button.y), x, y);
        push(Kind::TouchEnded, x, y);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        x = e.tfinger.x * float(ow);
        y = e.tfinger.y * float(oh);
        if (e.type == SDL_FINGERDOWN) {
            if (touching != Source::None) return;  // one finger at a time
            touching = Source::Finger;
            finger = e.tfinger.fingerId;
            push(Kind::TouchBegan, x, y);
        } else if (touching == Source::Finger && e.tfinger.fingerId == finger) {
            if (e.type == SDL_FINGERUP) touching = Source::None;
            push(e.type == SDL_FINGERUP ? Kind::TouchEnded : Kind::TouchMoved, x, y);
        }
        return;
    }
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            ShellInput in{};
            in.kind = Kind::KeyReleased;
            in.key = kBackKey;
            pending.push_back(in);
        }
        return;
    case SDL_QUIT:
        if (!quitSent) push(Kind::Quit);
        quitSent = true;
        return;
    case SDL_APP_DIDENTERBACKGROUND:
        if (minimised) return;
        minimised = true;
        cancelTouch();
        push(Kind::Background);
        return;
    case SDL_APP_WILLENTERFOREGROUND:
        if (!minimised) return;
        minimised = false;
        push(Kind::Foreground);
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!quitSent) push(Kind::Quit);
            quitSent = true;
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (minimised) return;
            minimised = true;
            cancelTouch();
            push(Kind::Background);
            return;
        case SDL_WINDOWEVENT_RESTORED:
            // Restored also follows an unmaximise: only a minimised window comes back to the foreground.
            if (!minimised) return;
            minimised = false;
            push(Kind::Foreground);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A touch whose end the window will never see.
            if (touching == Source::Finger) cancelTouch();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's pixels were lost (it was covered): the next frame must be drawn again.
            push(Kind::Exposed);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            ShellInput in{};
            in.kind = Kind::Resized;
            SDL_GetRendererOutputSize(renderer, &in.width, &in.height);
            pending.push_back(in);
            return;
        }
        default:
            return;
        }
    default:
        return;
    }
}

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) { keepPicturesOutOfTheHeap(); }

SdlPlatform::~SdlPlatform() = default;

std::unique_ptr<SdlPlatform> SdlPlatform::createHeadless(int width, int height, bool audio) {
    if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) {
        Log::write(LogLevel::Error, "sdl", "bad headless screen size %dx%d", width, height);
        return nullptr;
    }
    // Nobody polls SDL's events headless: a Ctrl-C must stop the process, not queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Impl& impl = *p->impl_;
    // No video subsystem at all: the software renderer draws on a plain surface.
    impl.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl.surface) {
        Log::write(LogLevel::Error, "sdl", "cannot create a %dx%d screen: %s", width, height, SDL_GetError());
        return nullptr;
    }
    impl.renderer = SDL_CreateSoftwareRenderer(impl.surface);
    if (!impl.renderer) {
        Log::write(LogLevel::Error, "sdl", "cannot create the software renderer: %s", SDL_GetError());
        return nullptr;
    }
    impl.makeBackends(audio);
    return p;
}

std::unique_ptr<SdlPlatform> SdlPlatform::createWindow(const WindowOptions& options, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "bad window size " + std::to_string(options.width) + "x" + std::to_string(options.height);
        return nullptr;
    }
    // The software renderer in a window otherwise goes through the GL stack for its framebuffer
    // (slower start, much more memory, slower presents).
    if (!options.accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touches come as finger events; the mouse events SDL would make up from them would double them,
    // and the other way round.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Impl& impl = *p->impl_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        return nullptr;
    }
    impl.subsystems = SDL_INIT_VIDEO;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
    if (!impl.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.iconFile.empty()) {
        // A missing icon is no reason not to play: the window keeps the desktop's default.
        if (SDL_Surface* icon = IMG_Load(options.iconFile.c_str())) {
            SDL_SetWindowIcon(impl.window, icon);
            SDL_FreeSurface(icon);
        } else {
            Log::write(LogLevel::Warning, "sdl", "no window icon: %s", IMG_GetError());
        }
    }
    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (options.accelerated) {
        impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!impl.renderer)
            Log::write(LogLevel::Warning, "sdl", "no accelerated renderer (%s); drawing in software", SDL_GetError());
    }
    if (!impl.renderer) impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!impl.renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    impl.makeBackends(options.audio);
    return p;
}

Platform SdlPlatform::platform() {
    Platform out;
    out.graphics = impl_->graphics.get();
    out.images = impl_->images.get();
    out.fonts = impl_->fonts.get();
    out.audio = impl_->audio.get();
    return out;
}

bool SdlPlatform::isWindow() const { return impl_->window != nullptr; }

std::uint32_t SdlPlatform::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

bool SdlPlatform::hasSound() const { return impl_->audio && impl_->audio->isOpen(); }

SdlPlatform::DrawCounts SdlPlatform::drawCounts() const {
    DrawCounts counts;
    if (impl_->graphics) {
        counts.copies = impl_->graphics->copyCalls();
        counts.geometry = impl_->graphics->geometryCalls();
        counts.framesPresented = impl_->graphics->framesPresented();
    }
    return counts;
}

bool SdlPlatform::pollInput(ShellInput& out) {
    if (!impl_->window) return false;
    SDL_Event e;
    while (impl_->pending.empty() && SDL_PollEvent(&e)) impl_->translate(e);
    if (impl_->pending.empty()) return false;
    out = impl_->pending.front();
    impl_->pending.pop_front();
    return true;
}

double SdlPlatform::now() {
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / frequency;
}

void SdlPlatform::sleepSeconds(double s) {
    if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

}  // namespace engine::sdl
