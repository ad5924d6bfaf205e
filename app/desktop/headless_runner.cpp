#include "app/desktop/headless_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/director.h"
#include "engine/screen_recorder.h"
#include "engine/touch.h"

namespace desktop {

bool HeadlessRunner::writeFrameHashes(const std::string& file, std::string& error) {
    hashes_.open(file, std::ios::trunc);
    if (!hashes_) {
        error = "cannot write the frame hashes to " + file + ": " + std::strerror(errno);
        return false;
    }
    hashing_ = true;
    return true;
}

bool HeadlessRunner::frame() {
    // The simulated clock steps by the interval the app set at launch: 1/60 s.
    engine::Director& director = engine::Director::instance();
    const engine::ScreenRecorder& screen = director.screen();
    const std::uint64_t drawn = screen.framesDrawn(), inPart = screen.framesDrawnInPart();
    session_.frame(director.getFrameInterval());
    if (hashing_ && !session_.ended()) {
        std::uint64_t hash = 0;
        char line[80];
        const char* how = screen.framesDrawnInPart() != inPart ? "part" : screen.framesDrawn() != drawn ? "whole" : "kept";
        if (session_.screenHash(hash)) {
            std::snprintf(line, sizeof line, "%llu %016llx %s\n", static_cast<unsigned long long>(director.frameCount()),
                          static_cast<unsigned long long>(hash), how);
            hashes_ << line;
        }
        if (!hashes_.flush()) {
            hashError_ = "cannot write the frame hashes";
            return false;
        }
    }
    return !session_.ended();
}

int HeadlessRunner::run(const ReplayScript& script, std::string& error) {
    const int status = play(script, error);
    if (status == 0 && !hashError_.empty()) {
        error = hashError_;
        return 1;
    }
    return status;
}

int HeadlessRunner::play(const ReplayScript& script, std::string& error) {
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    using Kind = ScriptCommand::Kind;

    // The app has launched; its first frame is drawn before the first command.
    if (!frame()) return 0;

    for (const ScriptCommand& cmd : script.commands()) {
        switch (cmd.kind) {
            case Kind::Frames:
                for (int i = 0; i < cmd.count; ++i)
                    if (!frame()) return 0;
                break;
            case Kind::Down: input.touchBegan({cmd.x, cmd.y}); break;
            case Kind::Move: input.touchMoved({cmd.x, cmd.y}); break;
            case Kind::Up: input.touchEnded({cmd.x, cmd.y}); break;
            case Kind::Cancel: input.touchCancelled(); break;
            case Kind::Tap:
                input.touchBegan({cmd.x, cmd.y});
                input.touchEnded({cmd.x, cmd.y});
                break;
            case Kind::Drag: {
                input.touchBegan({cmd.x, cmd.y});
                for (int i = 1; i <= cmd.count; ++i) {
                    // Equal steps, the last one exactly on the end point.
                    const float f = static_cast<float>(i) / static_cast<float>(cmd.count);
                    const engine::Vec2 at = i == cmd.count ? engine::Vec2{cmd.toX, cmd.toY}
                                                           : engine::Vec2{cmd.x + (cmd.toX - cmd.x) * f,
                                                                          cmd.y + (cmd.toY - cmd.y) * f};
                    input.touchMoved(at);
                    if (!frame()) return 0;
                }
                input.touchEnded({cmd.toX, cmd.toY});
                break;
            }
            case Kind::Key: input.keyReleased(static_cast<engine::KeyCode>(cmd.key)); break;
            case Kind::Background: session_.enterBackground(); break;
            case Kind::Foreground: session_.enterForeground(); break;
            case Kind::Screenshot:
                if (!session_.screenshot(cmd.file, error)) {
                    error = script.sources()[cmd.source] + ":" + std::to_string(cmd.line) + ": " + error;
                    return 1;
                }
                break;
        }
    }

    // One more frame, so that what the last commands started (a scene change, a queued save) is done.
    frame();
    return 0;
}

}  // namespace desktop
