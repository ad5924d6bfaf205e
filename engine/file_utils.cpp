#include "engine/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/trace.h"

namespace engine {

namespace {

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string absolute(const std::string& dir) {
    if (dir.empty() || dir.front() == '/') return dir;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return dir;
    return withSeparator(cwd) + dir;
}

// mkdir -p: creates every missing directory on the way; true when the directory exists at the end.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return true;
    for (std::size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void traceFile(const char* op, const std::string& name, bool ok) {
    Trace::instance().emit("file", {{"op", std::string(op)}, {"name", name}, {"ok", ok}});
}

}  // namespace

FileUtils& FileUtils::instance() {
    static auto* files = new FileUtils();
    return *files;
}

void FileUtils::setWritablePath(const std::string& dir) {
    const std::string full = withSeparator(absolute(dir));
    if (!makeDirectories(full.empty() ? full : full.substr(0, full.size() - 1)))
        Log::write(LogLevel::Error, "engine", "cannot create the writable directory %s: %s", full.c_str(),
                   std::strerror(errno));
    if (full != writable_) {
        writable_ = full;
        removeInterruptedWrites();
        // Another directory is another preference store.
        Preferences::instance().reload();
    }
}

void FileUtils::setAssetPath(const std::string& dir) { assets_ = withSeparator(absolute(dir)); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return assets_ + name;
}

bool FileUtils::writeFileAtomically(const std::string& name, const std::uint8_t* data, std::size_t size,
                                    bool synced) {
    const std::string path = writable_ + name;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    bool ok = false;
    const char* failedStep = "";
    if (!name.empty() && !base.empty()) {
        // The temporary file lives in the same directory, so the rename never crosses file systems.
        std::string temp = dir + "." + base + ".XXXXXX";
        failedStep = "create a temporary file for";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0644);
            failedStep = "write";
            bool written = writeAll(fd, data, size);
            if (written && synced) {
                failedStep = "sync";
                written = ::fsync(fd) == 0;
            }
            // close() is where some file systems report a failed write.
            const bool closed = ::close(fd) == 0;
            if (written && !closed) failedStep = "close";
            if (written && closed) {
                failedStep = "rename into place";
                ok = ::rename(temp.c_str(), path.c_str()) == 0;
            }
            if (!ok) {
                const int saved = errno;
                ::unlink(temp.c_str());
                errno = saved;
            } else if (synced) {
                // The rename itself survives a power loss once the directory is synced.
                if (const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    dirFd >= 0) {
                    ::fsync(dirFd);
                    ::close(dirFd);
                }
            }
        }
    }
    if (!ok && base.empty())
        Log::write(LogLevel::Warning, "engine", "cannot write a file without a name");
    else if (!ok)
        Log::write(LogLevel::Warning, "engine", "cannot %s %s: %s", failedStep, name.c_str(), std::strerror(errno));
    traceFile("write", name, ok);
    return ok;
}

bool FileUtils::writeFileAtomically(const std::string& name, const std::string& text, bool synced) {
    return writeFileAtomically(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), synced);
}

std::optional<std::string> FileUtils::readWritableFile(const std::string& name, std::size_t maxBytes) const {
    if (name.empty()) return std::nullopt;
    const std::string path = writable_ + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) <= maxBytes) {
        std::string content;
        char buffer[8192];
        bool failed = false;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                failed = true;
                break;
            }
            if (n == 0) break;
            content.append(buffer, std::size_t(n));
            // A file that grew past the cap while being read is as unusable as one that started there.
            if (content.size() > maxBytes) {
                failed = true;
                break;
            }
        }
        if (!failed) result = std::move(content);
    }
    ::close(fd);
    return result;
}

bool FileUtils::writableFileExists(const std::string& name) const {
    if (name.empty()) return false;
    struct stat st {};
    return ::stat((writable_ + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::removeWritableFile(const std::string& name) {
    const bool ok = !name.empty() && writableFileExists(name) && ::unlink((writable_ + name).c_str()) == 0;
    traceFile("remove", name, ok);
    return ok;
}

namespace {
// ".<name>.XXXXXX": the temporary name writeFileAtomically gives mkostemp.
bool isTemporaryName(const std::string& file) {
    constexpr std::size_t kSuffix = 6;
    if (file.size() < 1 + 1 + 1 + kSuffix || file.front() != '.') return false;
    const std::size_t dot = file.size() - kSuffix - 1;
    if (file[dot] != '.') return false;
    return std::all_of(file.begin() + std::ptrdiff_t(dot + 1), file.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

void FileUtils::removeInterruptedWrites() const {
    DIR* dir = ::opendir(writable_.c_str());
    if (!dir) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name)) leftovers.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : leftovers) {
        struct stat st {};
        const std::string path = writable_ + name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
}

std::vector<std::string> FileUtils::listWritableFiles() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(writable_.empty() ? "." : writable_.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Hidden names are this engine's temporary files (and nothing the game writes).
        if (name.empty() || name.front() == '.') continue;
        if (writableFileExists(name)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
