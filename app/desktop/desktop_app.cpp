#include "app/desktop/desktop_app.h"

#include <cstdio>
#include <exception>

#include "app/desktop/command_line.h"
#include "app/desktop/desktop_paths.h"
#include "app/desktop/game_language.h"
#include "app/desktop/game_session.h"
#include "app/desktop/headless_runner.h"
#include "app/desktop/replay_script.h"
#include "app/desktop/settings_file.h"
#include "app/desktop/trace_writer.h"
#include "app/desktop/window_loop.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/sdl/sdl_platform.h"
#include "store/picture_copies.h"

namespace desktop {

namespace {

// Prints and gives back the status in one step, so a caller can write "return fail(...)".
int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "crayonbox: %s\n", message.c_str());
    return status;
}

int runGame(const Options& options, const char* argv0) {
    using engine::sdl::SdlPlatform;
    const double startTime = SdlPlatform::now();
    // The engine's services, for this run; the session's end shuts them down.
    engine::EngineContext::setup();
    if (options.verbose) engine::Log::setLevel(engine::LogLevel::Debug);

    // The whole script is read first: a line that cannot be understood stops the run before it starts.
    ReplayScript script;
    if (options.headless) {
        std::string text, error;
        if (!ReplayScript::readFile(options.scriptFile, text, error)) return fail(error);
        if (!script.parse(text, options.scriptFile, error)) return fail(error, 2);
    }

    std::string assetDir, error;
    if (!DesktopPaths::findAssetDir(options.assetDir, DesktopPaths::executableDir(argv0), assetDir, error))
        return fail(error);

    engine::AudioPlayer::instance().setMuted(options.mute);
    const std::string language = options.language.empty() ? GameLanguage::fromEnvironment() : options.language;
    if (!DesktopPaths::checkAssetDir(assetDir, language, error)) return fail(error);
    engine::FileUtils::instance().setLanguage(language);

    std::string dataDirWarning;
    const std::string dataDir = DesktopPaths::chooseDataDir(options.dataDir, dataDirWarning);
    // A folder that cannot serve is refused before anything starts; only a system without any
    // per-user folder (the warning) plays on, saving nothing, as it says.
    if (dataDirWarning.empty() && !DesktopPaths::prepareDataDir(dataDir, error)) return fail(error);
    // The family's copies: a folder that cannot be made is logged at the first save, and the
    // pictures are kept in the game all the same.
    store::PictureCopies::instance().setFolder(DesktopPaths::choosePicturesCopyDir(options.picturesDir, options.headless));

    TraceWriter trace;
    if (!options.traceFile.empty()) {
        if (!trace.open(options.traceFile, error)) return fail(error);
        // In a window the trace's clock is real seconds since launch; headless it is the simulated clock.
        if (!options.headless) trace.setClock([startTime] { return SdlPlatform::now() - startTime; });
        trace.install();
    }

    GameSession session;
    std::unique_ptr<SdlPlatform> platform;
    if (options.headless) {
        platform = SdlPlatform::createHeadless(options.headlessSize.width, options.headlessSize.height, false);
        if (!platform) return fail("cannot make a headless screen of " + std::to_string(options.headlessSize.width) +
                                   "x" + std::to_string(options.headlessSize.height));
    } else {
        engine::sdl::WindowOptions window;
        window.title = GameLanguage::windowTitle(language);
        window.iconFile = assetDir + "icon.png";
        window.width = options.windowSize.width;
        window.height = options.windowSize.height;
        window.fullscreen = options.fullscreen || options.kiosk;
        window.fullscreenKey = !options.kiosk;  // a kiosk's screen stays covered
        window.resizable = true;
        window.audio = !options.mute;  // muted: no sound device is opened at all
        bool noDisplay = false;
        platform = SdlPlatform::createWindow(window, error, &noDisplay);
        if (noDisplay) return fail(error + "; to play without one, run with --headless --script FILE");
        if (!platform) return fail("cannot open the window: " + error);
    }
    if (!session.launch(std::move(platform), assetDir, dataDir, dataDirWarning, error)) return fail(error);
    if (options.redrawWhole) engine::Director::instance().setSkipUnchangedFrames(false);

    int status = 0;
    if (options.headless) {
        HeadlessRunner runner(session);
        if (!options.frameHashFile.empty() && !runner.writeFrameHashes(options.frameHashFile, error)) {
            session.shutdown();
            return fail(error);
        }
        status = runner.run(script, error);
        if (status != 0) fail(error);
    } else {
        WindowLoop::Kiosk kiosk;
        kiosk.on = options.kiosk;
        // A game started afresh in a kiosk gets new engine services: what this run set in them is
        // set again (the directories the session keeps itself).
        kiosk.configure = [&] {
            engine::AudioPlayer::instance().setMuted(options.mute);
            engine::FileUtils::instance().setLanguage(language);
            if (!options.traceFile.empty()) trace.install();
            if (options.redrawWhole) engine::Director::instance().setSkipUnchangedFrames(false);
        };
        status = WindowLoop(session, std::move(kiosk)).run();
    }
    session.shutdown();
    trace.close();
    return status;
}

}  // namespace

int DesktopApp::run(int argc, const char* const* argv) {
    CommandLine::Result parsed = CommandLine::parse(argc, argv, SettingsFile::loadFromEnvironment);
    // A settings line that cannot be read is skipped, said once, and the game plays on.
    for (const auto& warning : parsed.warnings) std::fprintf(stderr, "crayonbox: %s\n", warning.c_str());
    if (!parsed.output.empty()) std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) std::fputs(parsed.error.c_str(), stderr);
    if (!parsed.run) return parsed.exitStatus;
    try {
        return runGame(parsed.options, argc > 0 ? argv[0] : nullptr);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace desktop
