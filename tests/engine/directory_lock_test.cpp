// The lock games share on a writable directory: another process holding it keeps this one out
// until it lets go or ends (however it ends), and this process may take it again while it holds it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "devkit/temp_dir.h"
#include "engine/directory_lock.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine_fixture.h"

namespace {

class DirectoryLockTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::instance().setWritablePath(dir.path());
    }
    // A child process that takes the lock, says so through a pipe, and holds it until killed.
    pid_t childHoldingTheLock() {
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::DirectoryLock lock(5);
            const char held = lock.held() ? 'y' : 'n';
            // A child that cannot say so leaves the parent reading nothing: no lock held.
            if (::write(ready[1], &held, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char held = 0;
        const bool ok = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
        return ok ? pid : -1;
    }
    devkit::TempDir dir;
};

TEST_F(DirectoryLockTest, AnotherProcessKeepsItUntilItEnds) {
    const pid_t other = childHoldingTheLock();
    ASSERT_GT(other, 0);
    {
        engine::DirectoryLock lock(0.05);
        EXPECT_FALSE(lock.held()) << "two processes held the lock at once";
    }
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    engine::DirectoryLock lock(0.05);
    EXPECT_TRUE(lock.held()) << "a killed holder kept the lock";
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(engine::DirectoryLock::fileName())));
}

TEST_F(DirectoryLockTest, ThisProcessMayTakeItAgainWhileItHoldsIt) {
    engine::DirectoryLock outer(0.05);
    ASSERT_TRUE(outer.held());
    {
        engine::DirectoryLock inner(0.05);
        EXPECT_TRUE(inner.held());
    }
    // Letting the inner one go kept the outer one: another game, opening the lock file afresh,
    // still cannot have it. (A forked copy of this process would share the lock itself.)
    const std::string path = dir.file(engine::DirectoryLock::fileName());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process took the lock this one held";
}

// Whatever has taken the lock file's name (a FIFO, a directory), nothing blocks: the lock is
// simply not had, and a save does nothing.
TEST_F(DirectoryLockTest, ALockFileThatIsNotAFileIsNotHadAndNothingBlocks) {
    const std::string path = dir.file(engine::DirectoryLock::fileName());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    engine::DirectoryLock lock(0.05);
    EXPECT_FALSE(lock.held());
}


TEST_F(DirectoryLockTest, ItIsAHiddenFileNamedAfterTheGameTheSettingsName) {
    // The engine knows no game: the lock, and every temporary file of a write, take the name the
    // app hands in.
    const engine::EngineSettings before = engine::EngineContext::settings();
    engine::EngineSettings paintbox = before;
    paintbox.gameName = "paintbox";
    engine::EngineContext::setup(paintbox);
    engine::EngineContext::reset();
    engine::FileUtils::instance().setWritablePath(dir.path());
    EXPECT_EQ(engine::DirectoryLock::fileName(), ".paintbox-lock");
    {
        engine::DirectoryLock lock(0.05);
        EXPECT_TRUE(lock.held());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(".paintbox-lock")));
    // A write cut short leaves a temporary of the game's own, which the next run clears away.
    std::filesystem::create_directories(dir.path());
    { std::ofstream(dir.file(".paintbox-write-1.jpg.abc123")) << "half"; }
    { std::ofstream(dir.file(".othergame-write-1.jpg.abc123")) << "theirs"; }
    engine::EngineContext::reset();
    engine::FileUtils::instance().setWritablePath(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.file(".paintbox-write-1.jpg.abc123")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(".othergame-write-1.jpg.abc123")));
    engine::EngineContext::setup(before);
    engine::EngineContext::reset();
}

}  // namespace
