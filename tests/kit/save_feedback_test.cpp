// What a child hears and sees around a save, in the doodle and on a colouring page, driven through
// the director as a child would: the shutter and the flying copy only for a save that kept a
// picture; at the cap of ten, a shaking button and a picture of a full gallery instead; a disk
// that refuses the write, or another game keeping the folder locked, nothing but the pressed
// button.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colouring/cdongwu.h"
#include "colouring/colouring_page.h"
#include "doodle/ctuya.h"
#include "engine/directory_lock.h"
#include "kit/save_feedback.h"
#include "tests/store/picture_files.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace storetest {
namespace {

// A scene that saves, with what the tests need to know of it.
struct SavingScene {
    const char* name;
    engine::Scene* (*make)();
    engine::Sprite* (*saveButton)(engine::Layer*);
    engine::Sprite* (*returnButton)(engine::Layer*);
    int (*savedPicture)(engine::Layer*);
};

const SavingScene kScenes[] = {
    {"doodle", &Ctuya::createScene, [](engine::Layer* l) { return dynamic_cast<Ctuya*>(l)->saveButton(); },
     [](engine::Layer* l) { return dynamic_cast<Ctuya*>(l)->returnButton(); },
     [](engine::Layer* l) { return dynamic_cast<Ctuya*>(l)->savedPicture(); }},
    {"animal page", &Cdongwu::createScene,
     [](engine::Layer* l) { return dynamic_cast<colouring::ColouringPage*>(l)->saveButton(); },
     [](engine::Layer* l) { return dynamic_cast<colouring::ColouringPage*>(l)->returnButton(); },
     [](engine::Layer* l) { return dynamic_cast<colouring::ColouringPage*>(l)->savedPicture(); }},
};

// A data folder the store cannot write to, for as long as this lives. By its mode when not root;
// root passes every mode, so there a file-size limit of nothing fails every write the way a full
// disk does.
class UnwritableDisk {
public:
    explicit UnwritableDisk(const std::string& dir) : dir_(dir) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(dir_.c_str(), 0555) == 0;
            return;
        }
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit none = old_;
        none.rlim_cur = 0;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~UnwritableDisk() {
        if (::geteuid() != 0) {
            ::chmod(dir_.c_str(), 0755);
            return;
        }
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldSignal_);
    }
    UnwritableDisk(const UnwritableDisk&) = delete;
    UnwritableDisk& operator=(const UnwritableDisk&) = delete;
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = false;
    rlimit old_{};
    sighandler_t oldSignal_ = SIG_DFL;
};

// Another game's hold on the folder's lock, for as long as this lives: a lock of its own on the
// lock file, which the store's save waits for and then gives up on.
class OtherGameLock {
public:
    explicit OtherGameLock(const std::string& dir)
        : fd_(::open((dir + engine::DirectoryLock::fileName()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    ~OtherGameLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    OtherGameLock(const OtherGameLock&) = delete;
    OtherGameLock& operator=(const OtherGameLock&) = delete;
    bool held() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

enum class Disk { Empty, TenPictures, Unwritable, LockedByAnotherGame };

struct Case {
    const char* what;
    Disk disk;
    bool keeps;      // a picture is written, the shutter plays once and a copy flies
    bool showsFull;  // the button shakes and the full-gallery hint shows
};

const Case kCases[] = {
    {"a save with room", Disk::Empty, true, false},
    {"the 11th save", Disk::TenPictures, false, true},
    {"a save the disk refuses", Disk::Unwritable, false, false},
    {"a save while another game keeps the folder locked", Disk::LockedByAnotherGame, false, false},
};

// Fly-to-gallery copies: the layer's children at z-order 10 other than the return button.
int flyingCopies(engine::Layer* layer, engine::Node* returnButton) {
    int copies = 0;
    for (engine::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == 10 && child != returnButton) ++copies;
    return copies;
}

std::vector<std::string> picturesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (int n = 1; n <= 12; ++n)
        if (exists(dir, std::to_string(n) + ".jpg")) found.push_back(std::to_string(n) + ".jpg");
    return found;
}

TEST(SaveFeedback, ShutterAndFlightFollowAKeptPictureAndTheCapShowsAFullGallery) {
    for (const SavingScene& scene : kScenes)
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(scene.name) + ", " + c.what);
            testsupport::Harness h;
            if (c.disk == Disk::TenPictures)
                for (int n = 1; n <= 10; ++n) writePicture(h.dataDir(), n);
            h.start(scene.make());
            engine::Layer* layer = h.layer();
            engine::Sprite* button = scene.saveButton(layer);
            ASSERT_NE(button, nullptr);
            const std::vector<std::string> before = picturesIn(h.dataDir());
            const std::string counterBefore = readFile(h.dataDir(), "count.txt").value_or("<missing>");
            h.clearTrace();

            const engine::Vec2 at = button->getPosition();
            {
                std::unique_ptr<UnwritableDisk> unwritable;
                if (c.disk == Disk::Unwritable) {
                    unwritable = std::make_unique<UnwritableDisk>(h.dataDir());
                    ASSERT_TRUE(unwritable->ok());
                }
                std::unique_ptr<OtherGameLock> otherGame;
                if (c.disk == Disk::LockedByAnotherGame) {
                    otherGame = std::make_unique<OtherGameLock>(h.dataDir());
                    ASSERT_TRUE(otherGame->held());
                }
                h.down(at.x, at.y);
            }
            // The pressed look shows the touch whatever the store says.
            EXPECT_TRUE(testsupport::showsImage(button, "unbaocunanniu.png"));
            EXPECT_EQ(h.count("effect", "file", "zhaoxiang.mp3"), c.keeps ? 1 : 0);
            if (!c.keeps) {
                EXPECT_TRUE(h.events("effect").empty()) << "a save that kept nothing made a sound";
            }
            EXPECT_EQ(scene.savedPicture(layer), c.keeps ? 1 : 0);
            h.frames(3);
            if (c.showsFull) {
                EXPECT_NE(button->getRotation(), 0) << "the button shakes";
                engine::Node* hint = layer->getChildByTag(kit::kFullHintTag);
                ASSERT_NE(hint, nullptr) << "the full-gallery hint shows";
                auto* sprite = dynamic_cast<engine::Sprite*>(hint);
                ASSERT_NE(sprite, nullptr);
                EXPECT_TRUE(testsupport::showsImage(sprite, kit::kFullHintImage));
                EXPECT_GT(hint->getScaleX(), 0.0f);
                EXPECT_GT(hint->getPositionY(), button->getBoundingBox().maxY()) << "above the save button";
                EXPECT_LT(hint->getPosition().distance(at), 200) << "near the save button";
            } else {
                EXPECT_EQ(button->getRotation(), 0) << "only the cap shakes the button";
                EXPECT_EQ(layer->getChildByTag(kit::kFullHintTag), nullptr);
            }
            h.up(at.x, at.y);
            EXPECT_TRUE(testsupport::showsImage(button, "baocunanniu.png"));
            h.wait(0.3);
            EXPECT_EQ(flyingCopies(layer, scene.returnButton(layer)), c.keeps ? 1 : 0);
            if (c.showsFull) {
                ASSERT_NE(layer->getChildByTag(kit::kFullHintTag), nullptr) << "the hint stays a while";
                EXPECT_EQ(button->getRotation(), 0) << "the shake ends at rest";
            }
            h.wait(kit::kFullHintSeconds);
            EXPECT_EQ(layer->getChildByTag(kit::kFullHintTag), nullptr) << "the hint goes away";
            EXPECT_EQ(button->getRotation(), 0);

            std::vector<std::string> expected = before;
            if (c.keeps) expected.push_back("1.jpg");
            EXPECT_EQ(picturesIn(h.dataDir()), expected);
            if (!c.keeps) {
                EXPECT_EQ(readFile(h.dataDir(), "count.txt").value_or("<missing>"), counterBefore);
                EXPECT_TRUE(h.events("effect").empty());
            }
            if (c.disk == Disk::TenPictures) {
                EXPECT_EQ(h.count("file", "op", "write"), 0) << "the cap writes nothing";
            }
        }
}

TEST(SaveFeedback, TouchesAtTheCapWhileTheHintShowsKeepOneHintAndEndAtRest) {
    for (const SavingScene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        testsupport::Harness h;
        for (int n = 1; n <= 10; ++n) writePicture(h.dataDir(), n);
        h.start(scene.make());
        engine::Layer* layer = h.layer();
        engine::Sprite* button = scene.saveButton(layer);
        const engine::Vec2 at = button->getPosition();
        h.tap(at.x, at.y);
        h.frames(2);  // mid-shake
        ASSERT_NE(button->getRotation(), 0);
        h.tap(at.x, at.y);
        h.frames(40);
        int hints = 0;
        for (engine::Node* child : layer->getChildren()) hints += child->getTag() == kit::kFullHintTag;
        EXPECT_EQ(hints, 1);
        EXPECT_EQ(button->getRotation(), 0) << "a shake begun mid-shake still ends at rest";
        h.wait(kit::kFullHintSeconds);
        EXPECT_EQ(layer->getChildByTag(kit::kFullHintTag), nullptr);
        EXPECT_EQ(h.count("effect", "file", "zhaoxiang.mp3"), 0);
    }
}

}  // namespace
}  // namespace storetest
