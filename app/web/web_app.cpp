#include "app/web/web_app.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/desktop/game_language.h"
#include "app/desktop/game_session.h"
#include "app/desktop/trace_writer.h"
#include "app/desktop/window_loop.h"
#include "app/game_settings.h"
#include "app/web/canvas_presenter.h"
#include "engine/decode_pool.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/trace.h"

namespace web {

namespace {

// What lives as long as the page: the browser calls the frame function long after start returned.
struct Page {
    CanvasPresenter canvas;  // before the session, whose platform shows its screen there
    desktop::GameSession session;
    std::unique_ptr<desktop::WindowLoop> loop;
};
Page* page = nullptr;

void tellPage(const char* what, const std::string& text) {
    // The page's hooks are in page.js; each takes one string.
    EM_ASM({ Module.crayonbox[UTF8ToString($0)](UTF8ToString($1)); }, what, text.c_str());
}

// Every event of the game's trace goes to the page as a JSON line (the record a test reads);
// a file written or removed goes to the browser's storage on its own (page_storage.js).
void watchTrace() {
    engine::Trace::instance().setSink([](const engine::TraceEvent& event) {
        tellPage("trace", desktop::TraceWriter::format(event, event.t));
        if (event.ev == "file") {
            EM_ASM({ Module.crayonboxStorage.changed(UTF8ToString($0), UTF8ToString($1), !!$2); },
                   event.get("op").c_str(), event.get("name").c_str(), event.get("ok") == "true");
        }
    });
}

void frame() {
    const double began = engine::sdl::SdlPlatform::now();
    const std::uint64_t presented = page->session.platform().drawCounts().framesPresented;
    const bool goesOn = page->loop->frame();
    const double milliseconds = (engine::sdl::SdlPlatform::now() - began) * 1000.0;
    // A frame that changes nothing is neither drawn nor shown: the page hears which were.
    const bool drawn = page->session.platform().drawCounts().framesPresented != presented;
    EM_ASM({ Module.crayonbox.frameTime($0, $1); }, milliseconds, drawn);
    if (goesOn) return;
    emscripten_cancel_main_loop();
    // The page closing ends nothing the game must finish (every file is saved when written); the
    // title's double back press ends the game, and the page then offers to start it again.
    const bool ended = page->session.ended();
    page->loop.reset();
    page->session.shutdown();
    if (ended) tellPage("ended", "");
}

}  // namespace

int WebApp::start() {
    // The engine's services, until the game ends (the session's shutdown lets them go).
    engine::EngineContext::setup(gameSettings());
    page = new Page();  // never freed: it is the page's for as long as the page is open
    watchTrace();
    // No helper threads in a page served without cross-origin isolation: pictures decode one by one.
    engine::DecodePool::instance().setMaxThreads(1);

    const std::string language = emscripten_run_script_string("Module.crayonbox.language");
    engine::FileUtils::instance().setLanguage(language);

    engine::sdl::WindowOptions window;
    window.title = desktop::GameLanguage::windowTitle(language);  // the page's title
    window.resizable = true;  // the canvas follows the page's size, stretched as on a device
    window.hiddenIsBackground = true;
    // A device held by its touchscreen waits while upright, under the page's picture asking to
    // turn it (index.html shows it on the same condition).
    window.uprightIsBackground = emscripten_run_script_int("matchMedia('(pointer: coarse)').matches ? 1 : 0") != 0;
    window.presenter = &page->canvas;   // at the device's own pixels, only what changed
    window.quitKeys = false;  // the browser's, not the page's: the game ends only as a device's does
    std::string error;
    std::unique_ptr<engine::sdl::SdlPlatform> platform = engine::sdl::SdlPlatform::createWindow(window, error);
    if (!platform || !page->session.launch(std::move(platform), kAssetDir, kDataDir, "", error)) {
        tellPage("failed", error.empty() ? "the game did not start" : error);
        return 1;
    }
    page->loop = std::make_unique<desktop::WindowLoop>(page->session);
    emscripten_set_main_loop(frame, 0, 1);  // at the browser's animation frames; does not return
    return 0;
}

}  // namespace web
