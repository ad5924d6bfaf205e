// The title scene: the music preference, the speaker, the buttons' hit tests (the play button at its
// pulsing size), the bear's sway and the double back press with its tip, all through the director.

#include <gtest/gtest.h>

#include <optional>

#include "analytics/analytics_client.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/preferences.h"
#include "menu/hello_world.h"
#include "tests/menu/menu_checks.h"
#include "tests/support/harness.h"

namespace {

using menutest::eventSequence;
using menutest::storedIsp;

// A title scene running on a harness, built with "isp" as a previous run left it (nothing when absent).
HelloWorld* startTitle(testsupport::Harness& h, std::optional<int> isp) {
    if (isp) engine::Preferences::instance().setInteger("isp", *isp);
    engine::Preferences::instance().reload();
    h.clearTrace();
    h.start(HelloWorld::createScene());
    return h.layerAs<HelloWorld>();
}

engine::Vec2 centreOf(const engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

TEST(HelloWorld, AppliesTheStoredMusicPreferenceWhenBuilt) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        const char* music;  // the music requests, in order
        int prefWrites;
        int storedAfter;
        bool markerVisible;
    };
    const Case cases[] = {
        {"first run (absent)", std::nullopt, "music:play", 1, 1, false},
        {"never set (0)", 0, "music:play", 1, 1, false},
        {"music on (1)", 1, "music:play", 0, 1, false},
        {"music off (2)", 2, "music:play music:pause", 0, 2, true},
        {"a value never written (7)", 7, "music:play", 0, 7, true},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        HelloWorld* title = startTitle(h, c.stored);
        ASSERT_NE(title, nullptr) << c.what;
        EXPECT_EQ(eventSequence({"music"}), c.music) << c.what;
        auto plays = h.events("music");
        ASSERT_FALSE(plays.empty()) << c.what;
        EXPECT_EQ(plays[0].get("file"), "tuyabgmusic.wav") << c.what;
        EXPECT_EQ(plays[0].get("loop"), "true") << c.what;
        // Asked for while the scene is built, before its first frame is drawn.
        EXPECT_EQ(plays[0].frame, 0u) << c.what;
        EXPECT_EQ(h.count("pref", "key", "isp"), c.prefWrites) << c.what;
        EXPECT_EQ(storedIsp(), c.storedAfter) << c.what;
        EXPECT_EQ(title->musicOffMarker()->isVisible(), c.markerVisible) << c.what;
    }
}

TEST(HelloWorld, FirstRunStoresMusicOnAfterRequestingTheMusic) {
    testsupport::Harness h;
    startTitle(h, std::nullopt);
    EXPECT_EQ(eventSequence({"music", "pref"}), "music:play pref");
    EXPECT_EQ(h.count("pref", "value", "1"), 1);
}

TEST(HelloWorld, SpeakerTouchedTwiceRestoresTheStartingState) {
    struct Step { const char* music; int stored; bool markerVisible; };
    struct Case { const char* what; int start; Step first, second; };
    const Case cases[] = {
        {"starting with music on", 1, {"music:pause", 2, true}, {"music:resume", 1, false}},
        {"starting with music off", 2, {"music:resume", 1, false}, {"music:pause", 2, true}},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        HelloWorld* title = startTitle(h, c.start);
        const engine::Vec2 speaker = title->speakerButton()->getPosition();
        for (const Step* step : {&c.first, &c.second}) {
            h.clearTrace();
            h.tap(speaker.x, speaker.y);
            h.frames(1);
            EXPECT_EQ(eventSequence({"music"}), step->music) << c.what;
            EXPECT_EQ(h.count("pref", "key", "isp"), 1) << c.what << ": each touch stores the new value";
            EXPECT_EQ(storedIsp(), step->stored) << c.what;
            EXPECT_EQ(title->musicOffMarker()->isVisible(), step->markerVisible) << c.what;
            EXPECT_EQ(h.events("effect").size(), 0u) << c.what << ": the speaker makes no click";
            EXPECT_EQ(h.sceneName(), "HelloWorld") << c.what;
        }
    }
}

TEST(HelloWorld, SpeakerChoiceHoldsWhenTheTitleIsBuiltAgain) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, std::nullopt);
    h.tap(title->speakerButton()->getPositionX(), title->speakerButton()->getPositionY());
    h.frames(1);
    ASSERT_EQ(storedIsp(), 2);

    // The next run reads the file again and starts with the music paused and the marker shown.
    engine::Preferences::instance().reload();
    h.clearTrace();
    engine::Director::instance().replaceScene(HelloWorld::createScene());
    h.frames(1);
    EXPECT_EQ(eventSequence({"music"}), "music:play music:pause");
    EXPECT_TRUE(h.layerAs<HelloWorld>()->musicOffMarker()->isVisible());
}

TEST(HelloWorld, SpeakerDoesNothingWithAValueNeverWritten) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 5);
    h.clearTrace();
    h.tap(70, 510);
    h.frames(1);
    EXPECT_EQ(eventSequence({"music", "pref"}), "");
    EXPECT_TRUE(title->musicOffMarker()->isVisible());
    EXPECT_EQ(storedIsp(), 5);
}

TEST(HelloWorld, MarkerSitsTwentyPointsInFromTheSpeakersTopRightCorner) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 2);
    engine::Sprite* speaker = title->speakerButton();
    engine::Sprite* marker = title->musicOffMarker();
    ASSERT_EQ(marker->getParent(), speaker);
    engine::Size s = speaker->getContentSize();
    ASSERT_GT(s.width, 40);
    EXPECT_EQ(marker->getPosition(), engine::Vec2(s.width - 20, s.height - 20));
    EXPECT_EQ(marker->getLocalZOrder(), 0);
    // In the design space: 20 points left of and below the top-right corner of the speaker image.
    engine::Rect box = speaker->getBoundingBox();
    engine::Vec2 centre = speaker->convertToWorldSpace(marker->getPosition());
    EXPECT_NEAR(centre.x, box.maxX() - 20, 1e-3);
    EXPECT_NEAR(centre.y, box.maxY() - 20, 1e-3);
}

TEST(HelloWorld, LayoutFollowsTheTitleTable) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    struct Row { const char* what; const engine::Sprite* node; engine::Vec2 at; int z; };
    const Row rows[] = {
        {"speaker", title->speakerButton(), {70, 510}, 1},
        {"help", title->helpButton(), {930, 510}, 1},
        {"play", title->playButton(), {500, 258}, 1},
        {"bear", title->bear(), {690, -20}, 1},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.node, nullptr) << r.what;
        EXPECT_EQ(r.node->getParent(), title) << r.what;
        EXPECT_EQ(r.node->getPosition(), r.at) << r.what;
        EXPECT_EQ(r.node->getLocalZOrder(), r.z) << r.what;
        EXPECT_GT(r.node->getContentSize().width, 0) << r.what << ": its image loaded";
    }
    EXPECT_EQ(title->bear()->getAnchorPoint(), engine::Vec2(0.6f, 0));
    // The bear is added last, so it is drawn over the other buttons of z-order 1.
    EXPECT_EQ(title->getChildren().back(), title->bear());
    // The background comes first, at the centre, under everything.
    const engine::Node* background = title->getChildren().front();
    EXPECT_EQ(background->getPosition(), engine::Vec2(512, 288));
    EXPECT_EQ(background->getLocalZOrder(), 0);
    EXPECT_EQ(title->exitTip(), nullptr);
    EXPECT_EQ(title->backPressCount(), 0);
}

TEST(HelloWorld, PlayButtonPulsesAndTheBearSways) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    // The first frame took the first 1/60 s step; `at` counts frames since the scene was built.
    struct Sample { int at; float playScale; float bearRotation; };
    const Sample samples[] = {
        {12, 1.04f, -5},   // 0.2 s: the bear leans left
        {30, 1.1f, 2.5f},  // 0.5 s: the play button is at its largest, the bear swinging right
        {36, 1.06f, 5},    // 0.6 s: the bear leans right
        {48, 0.98f, 0},    // 0.8 s: the bear is upright, one sway done
        {60, 0.9f, -5},    // 1.0 s: the play button is at its smallest
        {90, 1.1f, 2.5f},  // 1.5 s: the second pulse at its largest
        {120, 0.9f, 0},    // 2.0 s: two pulses and two and a half sways
    };
    int now = 1;
    for (const Sample& s : samples) {
        h.frames(s.at - now);
        now = s.at;
        EXPECT_NEAR(title->playButton()->getScaleX(), s.playScale, 1e-3) << "frame " << s.at;
        EXPECT_NEAR(title->playButton()->getScaleY(), s.playScale, 1e-3) << "frame " << s.at;
        EXPECT_NEAR(title->bear()->getRotation(), s.bearRotation, 1e-3) << "frame " << s.at;
    }
}

// Frames after the first at which the play button's pulse reaches a scale: 1.1 at 0.5 s, 0.9 at 1.0 s.
TEST(HelloWorld, PlayButtonIsHitAtItsPulsingSize) {
    struct Case { const char* what; int frame; float scale; float beyondRestingEdge; bool opens; };
    const Case cases[] = {
        {"just outside the resting edge, at scale 1.1", 30, 1.1f, 2, true},
        {"just outside the resting edge, at scale 0.9", 60, 0.9f, 2, false},
        {"just inside the resting edge, at scale 0.9", 60, 0.9f, -2, false},
        {"just inside the resting edge, at scale 1.1", 30, 1.1f, -2, true},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        HelloWorld* title = startTitle(h, 1);
        h.frames(c.frame - 1);
        engine::Sprite* play = title->playButton();
        ASSERT_NEAR(play->getScaleX(), c.scale, 1e-4) << c.what;
        const float restingRight = play->getPositionX() + play->getContentSize().width / 2;
        ASSERT_GT(play->getContentSize().width * 0.05f, 2) << "the play image is wide enough for the cases";
        h.clearTrace();
        h.tap(restingRight + c.beyondRestingEdge, play->getPositionY());
        h.frames(1);
        EXPECT_EQ(h.sceneName(), c.opens ? "Cselect" : "HelloWorld") << c.what;
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.opens ? 1 : 0) << c.what;
    }
}

TEST(HelloWorld, EachTouchLeadsWhereItsButtonSays) {
    struct Case { const char* what; int clicks; int pauses; const char* next; };
    const Case cases[] = {
        {"play", 1, 0, "Cselect"},
        {"help", 0, 0, "Help"},
        {"speaker", 0, 1, "HelloWorld"},
        {"bear", 0, 0, "HelloWorld"},
        {"background", 0, 0, "HelloWorld"},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        HelloWorld* title = startTitle(h, 1);
        const std::string what = c.what;
        engine::Vec2 at = what == "play"      ? centreOf(title->playButton())
                          : what == "help"    ? title->helpButton()->getPosition()
                          : what == "speaker" ? title->speakerButton()->getPosition()
                          : what == "bear"    ? engine::Vec2(690, 40)
                                              : engine::Vec2(300, 60);
        if (what == "bear" || what == "background") {
            for (const engine::Sprite* button : {title->playButton(), title->helpButton(), title->speakerButton()})
                ASSERT_FALSE(button->getBoundingBox().containsPoint(at)) << c.what << " lies on no button";
        }
        h.clearTrace();
        h.tap(at.x, at.y);
        EXPECT_EQ(h.sceneName(), "HelloWorld") << c.what << ": a change waits for the next frame";
        h.frames(1);
        EXPECT_EQ(h.sceneName(), c.next) << c.what;
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks) << c.what;
        EXPECT_EQ(h.count("music", "op", "pause"), c.pauses) << c.what;
    }
}

TEST(HelloWorld, ATouchOnOverlappingButtonsRunsAllThreeTestsInOrder) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    // Lay the speaker and the help button over the play button: one touch is inside all three.
    const engine::Vec2 at = title->playButton()->getPosition();
    title->speakerButton()->setPosition(at);
    title->helpButton()->setPosition(at);
    h.clearTrace();
    h.tap(at.x, at.y);
    h.frames(1);
    EXPECT_EQ(h.count("effect", "file", "click.wav"), 1) << "play";
    EXPECT_EQ(eventSequence({"effect", "music", "pref"}), "effect music:pause pref") << "play, then the speaker";
    EXPECT_EQ(storedIsp(), 2);
    // Play asked for the mode selection first, help for the help pages after it: the last request wins.
    EXPECT_EQ(h.sceneName(), "Help");
}

TEST(HelloWorld, BackShowsTheTipForHalfASecond) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    h.back();
    engine::Node* tip = title->exitTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(title->backPressCount(), 1);
    auto* box = dynamic_cast<engine::ColorLayer*>(tip);
    ASSERT_NE(box, nullptr) << "the tip is a solid box";
    EXPECT_EQ(box->getParent(), title);
    EXPECT_EQ(box->getLocalZOrder(), 100);
    EXPECT_EQ(box->getPosition(), engine::Vec2(412, 10));
    EXPECT_EQ(box->getContentSize(), engine::Size(200, 50));
    EXPECT_EQ(box->getBoundingBox().minX(), 412);
    EXPECT_EQ(box->getBoundingBox().maxY(), 60);
    ASSERT_EQ(box->getChildren().size(), 1u);
    auto* text = dynamic_cast<engine::Label*>(box->getChildren().front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "再次点击退出");
    EXPECT_EQ(text->getPosition(), engine::Vec2(100, 25));
    EXPECT_GT(text->getContentSize().width, 0) << "a font covering the text was found";

    // Removed in the frame that ends the first half second, while the exit stays armed.
    h.frames(29);
    EXPECT_EQ(title->exitTip(), tip);
    h.frames(1);
    EXPECT_EQ(title->exitTip(), nullptr);
    for (engine::Node* child : title->getChildren())
        EXPECT_EQ(dynamic_cast<engine::ColorLayer*>(child), nullptr) << "the box left the layer";
    EXPECT_EQ(title->backPressCount(), 1);
}

// The tip speaks the language of the words on screen, in the same font at the same size in each,
// and its text stays inside the box in each.
TEST(HelloWorld, TheTipSpeaksTheGamesLanguageAtOneSizeAndFitsItsBox) {
    struct Case {
        const char* language;
        const char* text;
    };
    const Case cases[] = {{"zh", "再次点击退出"}, {"en", "Press again to exit"}};
    for (const Case& c : cases) {
        testsupport::Harness h;
        engine::FileUtils::instance().setLanguage(c.language);
        HelloWorld* title = startTitle(h, 1);
        h.back();
        ASSERT_NE(title->exitTip(), nullptr) << c.language;
        ASSERT_EQ(title->exitTip()->getChildren().size(), 1u) << c.language;
        auto* text = dynamic_cast<engine::Label*>(title->exitTip()->getChildren().front());
        ASSERT_NE(text, nullptr) << c.language;
        EXPECT_EQ(text->getString(), c.text);
        EXPECT_EQ(text->getSystemFontName(), "Arial") << c.language;
        EXPECT_EQ(text->getSystemFontSize(), 20) << c.language;
        // A margin of 8 points on either side and 10 above and below, inside the 200 by 50 box.
        const engine::Rect box = text->getBoundingBox();
        EXPECT_GT(box.size.width, 100) << c.language << ": a font covering the text was found";
        EXPECT_GE(box.minX(), 8) << c.language;
        EXPECT_LE(box.maxX(), 192) << c.language;
        EXPECT_GE(box.minY(), 10) << c.language;
        EXPECT_LE(box.maxY(), 40) << c.language;
        engine::FileUtils::instance().setLanguage("zh");
    }
}

TEST(HelloWorld, TheTipDarkensTheBottomOfTheScreenBetweenX412And612) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    // Points near the box's lower corners, clear of the text and of the moving play button and bear.
    struct Probe { const char* what; int x, y; bool inside; };
    const Probe probes[] = {
        {"inside, bottom left", 414, 12, true},
        {"inside, top left", 414, 57, true},
        {"inside, below the text", 470, 12, true},
        {"left of the box", 408, 12, false},
        {"above the box", 414, 64, false},
    };
    for (const Probe& p : probes)
        for (const engine::Sprite* moving : {title->playButton(), title->bear()})
            ASSERT_FALSE(moving->getBoundingBox().containsPoint({float(p.x), float(p.y)})) << p.what;
    const engine::Image before = h.screen();
    h.back();
    h.frames(1);
    const engine::Image after = h.screen();
    ASSERT_EQ(after.width, 1024);
    ASSERT_EQ(after.height, 576);
    for (const Probe& p : probes) {
        const int row = 575 - p.y;  // screen rows run top-down
        const std::uint8_t* was = before.at(p.x, row);
        if (p.inside) {
            ASSERT_GT(int(was[0]) + was[1] + was[2], 90) << p.what << ": bright enough to see it darken";
        }
        for (int channel = 0; channel < 3; ++channel) {
            const int now = after.at(p.x, row)[channel];
            // Black at opacity 200 over the picture leaves 55/255 of it.
            const int expected = p.inside ? was[channel] * 55 / 255 : was[channel];
            EXPECT_NEAR(now, expected, 3) << p.what << ", channel " << channel;
        }
    }
}

TEST(HelloWorld, SecondBackWithinFiveSecondsEndsTheApp) {
    // Frames between the two releases; the window closes in the frame that ends its fifth second.
    struct Case { const char* what; int framesBetween; bool ends; };
    const Case cases[] = {
        {"at once", 0, true},
        {"after 0.2 s, while the tip shows", 12, true},
        {"after 3 s", 180, true},
        {"the last frame of the window", 299, true},
        {"after 5 s", 300, false},
        {"after 6 s", 360, false},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        HelloWorld* title = startTitle(h, 1);
        h.back();
        h.frames(c.framesBetween);
        h.clearTrace();
        h.back();
        if (c.ends) {
            EXPECT_EQ(eventSequence({"analytics"}), "analytics:end") << c.what;
            EXPECT_TRUE(analytics::AnalyticsClient::instance().record().ended) << c.what;
            EXPECT_EQ(title->exitTip() != nullptr, c.framesBetween < 30) << c.what;
            h.frames(1);
            EXPECT_TRUE(engine::Director::instance().hasEnded()) << c.what;
            EXPECT_EQ(eventSequence({"analytics", "end"}), "analytics:end end") << c.what;
        } else {
            // A new window: the tip again, and a release within the next 5 s ends the app.
            EXPECT_EQ(h.events("analytics").size(), 0u) << c.what;
            EXPECT_EQ(title->backPressCount(), 1) << c.what;
            ASSERT_NE(title->exitTip(), nullptr) << c.what << ": the tip shows again";
            h.frames(30);
            EXPECT_EQ(title->exitTip(), nullptr) << c.what;
            EXPECT_FALSE(engine::Director::instance().hasEnded()) << c.what;
            h.wait(3);
            h.back();
            h.frames(1);
            EXPECT_TRUE(engine::Director::instance().hasEnded()) << c.what;
        }
    }
}

TEST(HelloWorld, OtherKeysDoNotArmTheExit) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    for (int code : {0, 5, 7, 27}) h.key(code);
    h.frames(1);
    EXPECT_EQ(title->backPressCount(), 0);
    EXPECT_EQ(title->exitTip(), nullptr);
    h.back();
    EXPECT_EQ(title->backPressCount(), 1) << "the first back release still arms";
    h.key(27);
    h.frames(1);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
}

TEST(HelloWorld, LeavingWhileArmedLeavesTheNextTitleIdle) {
    testsupport::Harness h;
    HelloWorld* title = startTitle(h, 1);
    h.back();
    h.tap(title->helpButton()->getPositionX(), title->helpButton()->getPositionY());
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "Help");
    h.back();
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "HelloWorld");
    // One release on the new title only arms it.
    h.back();
    h.frames(1);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    EXPECT_EQ(h.layerAs<HelloWorld>()->backPressCount(), 1);
}

TEST(HelloWorld, ReturningToTheTitleRequestsTheMusicAgain) {
    testsupport::Harness h;
    startTitle(h, 2);
    h.clearTrace();
    h.tap(500, 258);
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "Cselect");
    h.back();
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "HelloWorld");
    EXPECT_EQ(eventSequence({"music"}), "music:play music:pause");
}

}  // namespace
