#include "app/analytics_driver.h"

#include "analytics/analytics_client.h"
#include "engine/director.h"

AnalyticsDriver& AnalyticsDriver::shared() {
    // Created with one reference that nobody ever drops: the driver lives as long as the process.
    static AnalyticsDriver* driver = new AnalyticsDriver();
    return *driver;
}

void AnalyticsDriver::scheduleEveryFrame() {
    engine::Scheduler& scheduler = engine::Director::instance().getScheduler();
    // The step belongs to no node, so it goes on across every scene change.
    if (scheduler.isScheduled(nullptr, kScheduleKey)) return;
    scheduler.scheduleEveryFrame(nullptr, [this](float dt) { step(dt); }, kScheduleKey);
}

void AnalyticsDriver::step(float dt) { analytics::AnalyticsClient::instance().update(dt); }
