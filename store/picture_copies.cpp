#include "store/picture_copies.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace store {

namespace {

constexpr const char* kLogTag = "store";
// Names tried for the copies of one second (more saves than that in a second are not a child's).
constexpr int kMaxNamesTried = 100;

}  // namespace

PictureCopies& PictureCopies::instance() {
    static PictureCopies copies;
    return copies;
}

void PictureCopies::setFolder(const std::string& folder) {
    folder_ = folder;
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string PictureCopies::copyName(std::time_t when, int attempt) {
    std::tm local{};
    if (!::localtime_r(&when, &local)) local = std::tm{};
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    char name[96];
    if (attempt <= 1) std::snprintf(name, sizeof name, "%s.jpg", stamp);
    else std::snprintf(name, sizeof name, "%s (%d).jpg", stamp, attempt);
    return name;
}

std::string PictureCopies::copy(const std::vector<std::uint8_t>& jpeg, std::time_t when) const {
    if (folder_.empty() || jpeg.empty()) return {};
    const std::string dir = folder_.size() > 1 ? folder_.substr(0, folder_.size() - 1) : folder_;
    if (!engine::FileUtils::makeDirectories(dir)) {
        engine::Log::write(engine::LogLevel::Warning, kLogTag, "cannot make the pictures folder %s: %s", dir.c_str(),
                           std::strerror(errno));
        return {};
    }
    for (int attempt = 1; attempt <= kMaxNamesTried; ++attempt) {
        const std::string path = folder_ + copyName(when, attempt);
        switch (engine::FileUtils::createFileExclusivelyAt(path, jpeg.data(), jpeg.size())) {
            case engine::FileUtils::Created::Yes: return path;
            case engine::FileUtils::Created::NameTaken: continue;
            case engine::FileUtils::Created::Failed: return {};  // logged by the file utilities
        }
    }
    engine::Log::write(engine::LogLevel::Warning, kLogTag, "no free name for a copy in %s", dir.c_str());
    return {};
}

}  // namespace store
