#include "engine/engine_context.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/actions.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/loadable_image_files.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/trace.h"

namespace engine {

namespace {

// The room one service lives in. Its address never changes, so a service made anew by a reset
// is where the old one was; `live` is set from the end of its construction to the end of its
// destruction, so that what it lets go while it goes (a node asking the director to drop its
// timers) still finds it.
template <class T>
struct Slot {
    alignas(T) unsigned char room[sizeof(T)];
    T* live = nullptr;
};

struct Services {
    Slot<Trace> trace;
    Slot<FileUtils> files;
    Slot<Preferences> preferences;
    Slot<AudioPlayer> audio;
    Slot<LoadableImageFiles> loadableFiles;
    Slot<TextureCache> textures;
    Slot<SpriteFrameCache> spriteFrames;
    Slot<Scheduler> scheduler;
    Slot<ActionManager> actions;
    Slot<EventDispatcher> events;
    Slot<Director> director;
    EngineSettings settings;
    bool setUp = false;
    bool settingUp = false, shuttingDown = false;
    std::vector<std::function<void()>> shutdownHooks;
};

Services& services() {
    // Only the rooms and the hooks, kept to the very end: a node released as the process ends
    // finds the director's room, live or not. What lives in them is made and let go below.
    static auto* rooms = new Services();
    return *rooms;
}

// The service in the slot, with the context set up first when nothing is yet. One asked for in
// the middle of the setup before it was made, or of the shutdown after it went, is a fault in
// the order of the services.
template <class T>
T& live(Slot<T>& slot, const char* name) {
    if (!slot.live) {
        const Services& s = services();
        if (s.settingUp || s.shuttingDown) {
            std::fprintf(stderr, "engine: the %s was asked for %s\n", name,
                         s.settingUp ? "before the engine context made it" : "after the engine context let it go");
            std::abort();
        }
        EngineContext::setup();
    }
    return *slot.live;
}

// Ends the life of the service in the slot; what it lets go of as it goes still finds it.
template <class T>
void letGo(Slot<T>& slot) {
    slot.live->~T();
    slot.live = nullptr;
}

}  // namespace

Trace& Trace::instance() { return live(services().trace, "trace"); }
FileUtils& FileUtils::instance() { return live(services().files, "file utilities"); }
Preferences& Preferences::instance() { return live(services().preferences, "preferences"); }
AudioPlayer& AudioPlayer::instance() { return live(services().audio, "audio player"); }
LoadableImageFiles& LoadableImageFiles::instance() { return live(services().loadableFiles, "memory of image files"); }
TextureCache& TextureCache::instance() { return live(services().textures, "texture cache"); }
SpriteFrameCache& SpriteFrameCache::instance() { return live(services().spriteFrames, "sprite-frame cache"); }
Scheduler& Scheduler::instance() { return live(services().scheduler, "scheduler"); }
ActionManager& ActionManager::instance() { return live(services().actions, "action manager"); }
EventDispatcher& EventDispatcher::instance() { return live(services().events, "event dispatcher"); }
Director& Director::instance() { return live(services().director, "director"); }

void EngineContext::setup(const EngineSettings& settings) {
    services().settings = settings;
    setup();
}

const EngineSettings& EngineContext::settings() { return services().settings; }

void EngineContext::setup() {
    Services& s = services();
    if (s.setUp || s.settingUp || s.shuttingDown) return;
    s.settingUp = true;
    // Each only after what it uses.
    Trace* trace = s.trace.live = new (s.trace.room) Trace();
    s.files.live = new (s.files.room) FileUtils();
    s.preferences.live = new (s.preferences.room) Preferences();
    s.audio.live = new (s.audio.room) AudioPlayer();
    s.loadableFiles.live = new (s.loadableFiles.room) LoadableImageFiles();
    s.textures.live = new (s.textures.room) TextureCache();
    s.spriteFrames.live = new (s.spriteFrames.room) SpriteFrameCache();
    s.scheduler.live = new (s.scheduler.room) Scheduler();
    s.actions.live = new (s.actions.room) ActionManager();
    s.events.live = new (s.events.room) EventDispatcher();
    Director* director = s.director.live = new (s.director.room) Director();
    s.settingUp = false;
    s.setUp = true;

    trace->setClock([director] { return TraceTime{director->frameCount(), director->time()}; });
    Log::setSink([trace](LogLevel, const std::string& tag, const std::string& text) {
        trace->emit("log", {{"tag", tag}, {"text", text}});
    });
}

void EngineContext::shutdown() {
    Services& s = services();
    if (!s.setUp) return;
    s.shuttingDown = true;
    // A copy: a hook may make something that registers a hook of its own.
    const std::vector<std::function<void()>> hooks = s.shutdownHooks;
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) (*hook)();

    // The scenes first: they hold textures, and as they go they may still write files, play
    // sounds and trace. What they trace now is at the director's last frame and time.
    Director* director = s.director.live;
    const TraceTime last{director->frameCount(), director->time()};
    director->~Director();  // its own, not letGo's: only the context may end a director
    s.director.live = nullptr;
    s.trace.live->setClock([last] { return last; });
    // Emptied by the director as it went.
    letGo(s.events);
    letGo(s.actions);
    letGo(s.scheduler);
    // The pictures no scene shows any more, and what was learnt of their files.
    letGo(s.spriteFrames);
    letGo(s.textures);
    letGo(s.loadableFiles);
    letGo(s.audio);
    letGo(s.preferences);
    letGo(s.files);
    Log::setSink({});
    letGo(s.trace);

    s.setUp = false;
    s.shuttingDown = false;
}

bool EngineContext::isSetUp() { return services().setUp; }

void EngineContext::reset() {
    shutdown();
    setup();
}

void EngineContext::addShutdownHook(std::function<void()> hook) { services().shutdownHooks.push_back(std::move(hook)); }

}  // namespace engine
