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
    // Called every frame with the frame's elapsed time.
    void update(float dt);
    void enterBackground();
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
    void resetForTests() { record_ = Record(); }

private:
    Record record_;
};

}  // namespace analytics
