#include "analytics/analytics_client.h"

#include "engine/engine_context.h"
#include "engine/trace.h"

namespace analytics {

AnalyticsClient& AnalyticsClient::instance() {
    // Never destroyed: the client outlives every scene, and the exit path still calls end(). Its
    // session is forgotten with the engine's services, so a test's clean slate is clean of it too.
    static auto* client = [] {
        auto* made = new AnalyticsClient();
        engine::EngineContext::addShutdownHook([made] { made->resetForTests(); });
        return made;
    }();
    return *client;
}

void AnalyticsClient::start(const std::string& appKey, const std::string& channel) {
    // The key identifies the app to the service; it never goes to the trace or the log.
    record_.started = true;
    record_.keyGiven = !appKey.empty();
    record_.channel = channel;
    record_.calls.push_back("start");
    engine::Trace::instance().emit("analytics", {{"op", std::string("start")}, {"channel", channel}});
}

void AnalyticsClient::update(float dt) {
    // Time counts only while a session runs in the foreground.
    if (!record_.started || record_.ended || inBackground_) return;
    if (dt > 0) record_.activeSeconds += dt;
}

void AnalyticsClient::enterBackground() {
    inBackground_ = true;
    ++record_.backgrounds;
    record_.calls.push_back("background");
    engine::Trace::instance().emit("analytics", {{"op", std::string("background")}});
}

void AnalyticsClient::enterForeground() {
    inBackground_ = false;
    ++record_.foregrounds;
    record_.calls.push_back("foreground");
    engine::Trace::instance().emit("analytics", {{"op", std::string("foreground")}});
}

void AnalyticsClient::end() {
    record_.ended = true;
    record_.calls.push_back("end");
    engine::Trace::instance().emit("analytics", {{"op", std::string("end")}});
}

}  // namespace analytics
