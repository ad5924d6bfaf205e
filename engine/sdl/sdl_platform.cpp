#include "engine/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

#include "engine/log.h"
#include "engine/sdl/sdl_audio_device.h"
#include "engine/sdl/sdl_font_renderer.h"
#include "engine/sdl/sdl_graphics_device.h"
#include "engine/sdl/sdl_image_codec.h"
#include "engine/sdl/screen_presenter.h"
#include "engine/sdl/window_placement.h"
#include "engine/touch.h"

namespace engine::sdl {

namespace {

constexpr int kBackKey = int(KeyCode::Back);
constexpr int kMaxScreenSide = 16384;
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// SDL's video drivers that open no window anyone can see.
bool isInvisibleDriver(const char* name) {
    return name && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0);
}

// Unless the user chose a video driver, try only those that can show a window: with nothing to
// show it on, SDL would otherwise settle on its offscreen driver and the game would run unseen
// for ever. Wayland is left out when no Wayland display is named: probing for one prints a
// warning of its own and finds nothing.
void chooseVisibleDrivers() {
    if (environment("SDL_VIDEODRIVER") || SDL_GetHint(SDL_HINT_VIDEODRIVER)) return;
    const bool wayland = environment("WAYLAND_DISPLAY") || environment("WAYLAND_SOCKET");
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || isInvisibleDriver(name) || (!wayland && SDL_strcasecmp(name, "wayland") == 0)) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(name);
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The display a window was meant for, named for the message when none can be used; `driver` is
// the video driver SDL settled on (none when it found none).
std::string missingDisplay(const char* driver) {
    if (driver && isInvisibleDriver(driver))
        return std::string("the video driver '") + driver + "' (SDL_VIDEODRIVER) shows no window";
    const char* x11 = environment("DISPLAY");
    const char* wayland = environment("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return "no display to show a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    std::string named = x11 ? std::string("DISPLAY=") + x11 : "";
    if (wayland) named += (named.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + wayland;
    return "cannot show a window on the display " + named;
}

ScreenRect toRect(const SDL_Rect& r) { return ScreenRect{r.x, r.y, r.w, r.h}; }

}  // namespace

struct SdlPlatform::Impl {
    Uint32 subsystems = 0;  // what this platform started, to stop it again
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the headless screen (with a presenter, the unseen output)
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGraphicsDevice> graphics;
    std::unique_ptr<SdlImageCodec> images;
    std::unique_ptr<SdlFontRenderer> fonts;
    std::unique_ptr<SdlAudioDevice> audio;

    // The single touch: the mouse, or one finger, whichever began it.
    enum class Source { None, Mouse, Finger };
    Source touching = Source::None;
    SDL_FingerID finger = 0;
    Uint8 mouseButton = 0;  // the button whose press began a mouse touch; its release ends it
    // The app is in the background while the window is minimised (or hidden, or the app sent
    // away) or, where asked, while it is held upright.
    bool minimised = false;
    bool upright = false;
    bool hiddenIsBackground = false;
    bool uprightIsBackground = false;
    ScreenPresenter* presenter = nullptr;
    int refusedW = 0, refusedH = 0;  // the last presenter size whose screen could not be made
    bool fullscreenKey = true;
    bool quitKeys = true;
    bool quitSent = false;
    // F11 pressed an odd number of times in the events being read: the one switch they make.
    bool switchWanted = false;
    // This frame's events have been read and are being handed over (see pollInput).
    bool reading = false;
    std::deque<ShellInput> pending;
    ScreenRect windowed;  // where the window goes back to when it leaves full screen
    int minimumWidth = 0, minimumHeight = 0;  // what the window is never made smaller than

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

    // The screen's physical pixels: the presenter's own screen, else the renderer's output.
    void outputSize(int& w, int& h) const {
        w = h = 0;
        if (presenter) {
            w = graphics->screenWidth();
            h = graphics->screenHeight();
        } else {
            SDL_GetRendererOutputSize(renderer, &w, &h);
        }
    }

    // The own screen made at the presenter's size when that changed; true when it did. A size
    // whose screen could not be made is not tried again frame after frame (the old one stays).
    bool fitOwnScreen() {
        if (!presenter) return false;
        int w = 0, h = 0, ow = 0, oh = 0;
        presenter->pixelSize(w, h);
        outputSize(ow, oh);
        if (w <= 0 || h <= 0 || (w == ow && h == oh) || (w == refusedW && h == refusedH)) return false;
        if (graphics->useOwnScreen(w, h, *presenter)) return true;
        refusedW = w;
        refusedH = h;
        return false;
    }

    // Window coordinates to physical (renderer output) pixels; they differ on high-density screens.
    void toPixels(float wx, float wy, float& px, float& py) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        outputSize(ow, oh);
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

    bool away() const { return minimised || (uprightIsBackground && upright); }

    // Sets one of the reasons to be in the background; the app leaves or comes back only when
    // that changes whether it is away at all.
    void setAway(bool& reason, bool value) {
        const bool was = away();
        reason = value;
        if (away() == was) return;
        if (away()) {
            cancelTouch();
            push(ShellInput::Kind::Background);
        } else {
            push(ShellInput::Kind::Foreground);
        }
    }

    void checkUpright() {
        if (!uprightIsBackground) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) setAway(upright, h >= w);
    }

    // The screen's size as it is now; one report for a run of size changes with nothing between.
    void pushResized() {
        ShellInput in{};
        in.kind = ShellInput::Kind::Resized;
        outputSize(in.width, in.height);
        if (!pending.empty() && pending.back().kind == ShellInput::Kind::Resized) pending.back() = in;
        else pending.push_back(in);
    }

    bool isFullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

    // The events SDL holds now, in order, without asking the display for more; what handling
    // them makes SDL queue stays for the next call.
    void translateQueued() {
        int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event e;
        while (waiting-- > 0 && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) translate(e);
    }

    // What the window did since the last frame, read once. What arrives while the game handles it
    // waits for the next frame: a stream of events (keys pressed faster than a switch takes) must
    // never hold back the frame that shows what they did.
    void readFrameEvents() {
        SDL_PumpEvents();
        // A presenter's screen may change size, or lose what it showed, with no word from SDL.
        if (fitOwnScreen()) pushResized();
        if (presenter && presenter->takeWiped()) push(ShellInput::Kind::Exposed);
        translateQueued();
        // However often F11 was pressed meanwhile, the window switches at most once a frame: each
        // switch asks the window manager and waits for its answer (SDL waits 100 ms where there is
        // none), so switching for every press would fall ever further behind the keys. It comes
        // after the frame's other events, which happened in the window as it was.
        if (switchWanted) {
            switchWanted = false;
            setFullscreen(!isFullscreen());
        }
        // What handling them made SDL say about the window itself (a switch's or a window grown
        // back to its minimum's size events).
        translateQueued();
    }

    // The bounds of the display the window is on (the first display when that is not known).
    SDL_Rect displayBounds() const {
        int index = SDL_GetWindowDisplayIndex(window);
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) SDL_GetWindowSize(window, &bounds.w, &bounds.h);
        return bounds;
    }

    // Full screen covers the whole display even with no window manager to do it: the window is
    // first moved and sized to the display itself, or it would stay where it was and show a
    // cropped picture drawn for the display's size.
    void setFullscreen(bool on) {
        if (on == isFullscreen()) return;
        if (on) {
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_GetWindowSize(window, &windowed.width, &windowed.height);
            const SDL_Rect bounds = displayBounds();
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowSize(window, windowed.width, windowed.height);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        }
        // The game's screen follows at once, whether or not the display reports the change.
        pushResized();
    }

    void translate(const SDL_Event& e);
};

void SdlPlatform::Impl::translate(const SDL_Event& e) {
    using Kind = ShellInput::Kind;
    float x = 0, y = 0;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Any button is the finger. A finger also arrives as a made-up mouse click: the finger
        // events carry it already.
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        if (touching != Source::None) return;
        touching = Source::Mouse;
        mouseButton = e.button.button;
        toPixels(float(e.button.x), float(e.button.y), x, y);
        push(Kind::TouchBegan, x, y);
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || touching != Source::Mouse) return;
        toPixels(float(e.motion.x), float(e.motion.y), x, y);
        push(Kind::TouchMoved, x, y);
        return;
    case SDL_MOUSEBUTTONUP:
        // Other buttons pressed and released during the touch change nothing.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != mouseButton) return;
        if (touching != Source::Mouse) return;
        touching = Source::None;
        toPixels(float(e.button.x), float(e.button.y), x, y);
        push(Kind::TouchEnded, x, y);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ow = 0, oh = 0;
        outputSize(ow, oh);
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
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat && window && fullscreenKey) switchWanted = !switchWanted;
        // Ctrl+Q on the key's letter, whatever the layout puts where; a held key asks once.
        if (quitKeys && e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) && !e.key.repeat) {
            ShellInput in{};
            in.kind = Kind::QuitKeys;
            in.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            pending.push_back(in);
        }
        return;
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
        setAway(minimised, true);
        return;
    case SDL_APP_WILLENTERFOREGROUND:
        setAway(minimised, false);
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!quitSent) push(Kind::Quit);
            quitSent = true;
            return;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN && !hiddenIsBackground) return;
            setAway(minimised, true);
            return;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // Restored also follows an unmaximise: only a minimised window comes back to the foreground.
            if (e.window.event == SDL_WINDOWEVENT_SHOWN && !hiddenIsBackground) return;
            setAway(minimised, false);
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
            // A window manager keeps to the minimum size by itself; without one, something else
            // may still squeeze the window, and it grows back.
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (!isFullscreen() && (w < minimumWidth || h < minimumHeight))
                SDL_SetWindowSize(window, std::max(w, minimumWidth), std::max(h, minimumHeight));
            fitOwnScreen();
            pushResized();
            checkUpright();
            return;
        }
        default:
            return;
        }
    default:
        return;
    }
}

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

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

std::unique_ptr<SdlPlatform> SdlPlatform::createWindow(const WindowOptions& options, std::string& error,
                                                       bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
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
    if (!options.allowInvisible) chooseVisibleDrivers();
    // The window's class (X11's WM_CLASS, and the app id under Wayland) is the game's name
    // whatever the binary is called, so that a desktop ties the window to the desktop entry,
    // whose StartupWMClass says the same. SDL reads it when the video subsystem starts.
    if (!options.windowClass.empty()) SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 1);
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Impl& impl = *p->impl_;
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (started) impl.subsystems = SDL_INIT_VIDEO;
    if (!started || (!options.allowInvisible && isInvisibleDriver(SDL_GetCurrentVideoDriver()))) {
        error = missingDisplay(started ? SDL_GetCurrentVideoDriver() : nullptr);
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    impl.hiddenIsBackground = options.hiddenIsBackground;
    impl.uprightIsBackground = options.uprightIsBackground;
    impl.fullscreenKey = options.fullscreenKey;
    impl.quitKeys = options.quitKeys;

    // The window asked for, made to fit the usable part of the first display (without the panels).
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        if (SDL_GetDisplayBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const bool known = usable.w > 0 && usable.h > 0;
    impl.windowed = known ? WindowPlacement::place(options.width, options.height, toRect(usable))
                          : ScreenRect{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), options.width,
                                       options.height};
    if (known && (impl.windowed.width != options.width || impl.windowed.height != options.height))
        Log::write(LogLevel::Info, "sdl", "the window opens at %dx%d to suit the screen's %dx%d (asked for %dx%d)",
                   impl.windowed.width, impl.windowed.height, usable.w, usable.h, options.width, options.height);

    if (options.accelerated) {
        // Read when the accelerated renderer makes its graphics context for the window.
        const ContextAttributes& c = options.context;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, c.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, c.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, c.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil);
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    ScreenRect opening = impl.windowed;
    if (options.fullscreen) {
        // Full screen from the start: opened over the whole display (see Impl::setFullscreen).
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) opening = toRect(bounds);
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    impl.window = SDL_CreateWindow(options.title.c_str(), opening.x, opening.y, opening.width, opening.height, flags);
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
    if (known) {
        // A window manager's frame, once known, must fit on the screen as well.
        FrameBorders borders;
        if (!options.fullscreen &&
            SDL_GetWindowBordersSize(impl.window, &borders.top, &borders.left, &borders.bottom, &borders.right) == 0 &&
            (borders.top || borders.left || borders.bottom || borders.right)) {
            const ScreenRect framed = WindowPlacement::place(options.width, options.height, toRect(usable), borders);
            if (!(framed == impl.windowed)) {
                impl.windowed = framed;
                SDL_SetWindowSize(impl.window, framed.width, framed.height);
                SDL_SetWindowPosition(impl.window, framed.x, framed.y);
            }
        }
        WindowPlacement::minimumSize(toRect(usable), borders, impl.minimumWidth, impl.minimumHeight);
        SDL_SetWindowMinimumSize(impl.window, impl.minimumWidth, impl.minimumHeight);
    }

    if (options.presenter) {
        // The software renderer on a screen of its own: its output proper is a pixel nobody sees.
        impl.presenter = options.presenter;
        impl.surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        impl.renderer = impl.surface ? SDL_CreateSoftwareRenderer(impl.surface) : nullptr;
        if (!impl.renderer) {
            error = std::string("cannot create a renderer: ") + SDL_GetError();
            return nullptr;
        }
        impl.makeBackends(options.audio);
        int w = 0, h = 0;
        options.presenter->pixelSize(w, h);
        if (!impl.graphics->useOwnScreen(w, h, *options.presenter)) {
            error = "cannot draw a screen of " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
            return nullptr;
        }
        impl.checkUpright();
        return p;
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
    impl.checkUpright();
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

// The first call of a frame reads the window's events; the calls after it hand them over one by
// one, and the one that finds none left ends the frame's input (the next call reads again).
bool SdlPlatform::pollInput(ShellInput& out) {
    Impl& impl = *impl_;
    if (!impl.window) return false;
    if (!impl.reading) {
        impl.reading = true;
        impl.readFrameEvents();
    }
    if (impl.pending.empty()) {
        impl.reading = false;
        return false;
    }
    out = impl.pending.front();
    impl.pending.pop_front();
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
