#pragma once
// The usage-analytics client. It keeps a small record of the session in memory (for tests)
// and sends nothing anywhere. Every call except the per-frame step is traced.

#include <string>
#include <vector>

namespace analytics {

class AnalyticsClient {
public:
    static AnalyticsClient& instance();

    // Starts a session for the app identified by `appKey` on distribution `channel`.
    void start(const std::string& appKey, const std::string& channel);
    // Called every frame with the frame's elapsed time; counts the session's time in the foreground.
    void update(float dt);
    // The app left the screen; time stops counting until it comes back.
    void enterBackground();
    // The app is about to come back to the screen.
    void enterForeground();
    // Ends the session (the app is closing).
    void end();

    // What the session saw, for tests.
    struct Record {
        bool started = false, ended = false;
        std::string channel;
        bool keyGiven = false;  // the key itself is not kept in the clear
        int backgrounds = 0, foregrounds = 0;
        double activeSeconds = 0;
        std::vector<std::string> calls;  // "start", "background", "foreground", "end", in order
    };
    const Record& record() const { return record_; }
    // Forgets the session, as in a new process (tests, and every shutdown of the engine context).
    void resetForTests() {
        record_ = Record();
        inBackground_ = false;
    }

private:
    Record record_;
    bool inBackground_ = false;
};

}  // namespace analytics
