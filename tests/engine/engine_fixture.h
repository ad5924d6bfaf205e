#pragma once
// A clean engine for each test (every service made anew): no scene, no timers, trace recorded in memory. Scenes run
// through the real director with frames of exactly 1/60 s, as in the headless runner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/trace.h"

namespace enginetest {

constexpr float kFrame = float(engine::kDefaultFrameInterval);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineContext::reset();
        engine::Trace::instance().setRecording(true);
    }
    void TearDown() override { engine::EngineContext::reset(); }

    engine::Director& director() { return engine::Director::instance(); }

    // A scene with one layer, made the running scene by one frame.
    engine::Layer* startScene(const std::string& name = "Test") {
        engine::Scene* scene = engine::Scene::create();
        scene->setName(name);
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        director().runFirstScene(scene);
        director().frame(kFrame);
        return layer;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director().frame(kFrame);
    }

    // Recorded events of one kind.
    std::vector<engine::TraceEvent> events(const std::string& ev) const {
        std::vector<engine::TraceEvent> out;
        for (const auto& e : engine::Trace::instance().recorded())
            if (e.ev == ev) out.push_back(e);
        return out;
    }
};

}  // namespace enginetest
