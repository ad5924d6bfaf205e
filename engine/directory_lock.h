#pragma once
// A lock on the writable directory, shared by every game that uses the same directory: what is
// done while it is held (a save's count of the pictures, its choice of number and its write)
// never interleaves with another game's. It is a lock on a file of the directory
// (".<game>-lock"), so it goes with the process that held it, however that ends.

#include <string>

namespace engine {

class DirectoryLock {
public:
    // Takes the lock on the writable directory, waiting at most `waitSeconds` for another game to
    // let it go. Taking it again while this process holds it (a nested lock) succeeds at once.
    explicit DirectoryLock(double waitSeconds);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // False when it could not be had in time (or the lock file cannot be made or opened).
    bool held() const { return held_; }

    // The lock file's name: one of the game's own hidden files (FileUtils::ownPrefix).
    static std::string fileName();

private:
    bool held_ = false;
};

}  // namespace engine
