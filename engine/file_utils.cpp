#include "engine/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/log.h"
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

bool FileUtils::makeDirectories(const std::string& dir) {
    if (dir.empty()) return true;
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    const std::string full = withSeparator(absolute(dir));
    if (!FileUtils::makeDirectories(full.empty() ? full : full.substr(0, full.size() - 1)))
        Log::write(LogLevel::Error, "engine", "cannot create the writable directory %s: %s", full.c_str(),
                   std::strerror(errno));
    if (full != writable_) {
        writable_ = full;
        ++writableChanges_;
        removeInterruptedWrites();
    }
}

void FileUtils::setAssetPath(const std::string& dir) { assets_ = withSeparator(absolute(dir)); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    if (!language_.empty()) {
        const std::string localised = assets_ + language_ + '/' + name;
        struct stat st {};
        if (::stat(localised.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return localised;
    }
    return assets_ + name;
}

std::string FileUtils::sharperTwin(const std::string& fullPath) const {
    if (assets_.empty() || fullPath.size() <= assets_.size() || fullPath.compare(0, assets_.size(), assets_) != 0)
        return {};
    const std::size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos || slash + 1 >= fullPath.size()) return {};
    return fullPath.substr(0, slash + 1) + "2x/" + fullPath.substr(slash + 1);
}

namespace {

#if !defined(__ANDROID__) && defined(SYS_renameat2)
// renameat2's flag that makes it fail with EEXIST instead of replacing.
constexpr unsigned kRenameNoReplace = 1u << 0;
#endif

// Where a write's temporary files start: the rest is the file's name and six random characters.
std::string temporaryPrefix() { return std::string(FileUtils::kOwnPrefix) + "write-"; }

// Six letters and digits, different each time: the end of a temporary file's name.
std::string randomSuffix() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator a thread: writes may run on a worker thread.
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), unsigned(::getpid())};
        return std::mt19937_64(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kChars[pick(generator)];
    return suffix;
}

// A new temporary file beside `base` in `dir`, locked for as long as it stays open: a game that
// starts meanwhile sees the lock and leaves it alone. -1 when none can be made.
int createLockedTemporary(const std::string& dir, const std::string& base, std::string& temp) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = dir + temporaryPrefix() + base + "." + randomSuffix();
        // Made with 0666 for the umask to narrow, as any program's new file is: the user's umask
        // decides who else may read the pictures and settings (mkstemp's 0600 would ignore it).
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat st {};
        // Between its creation and the lock a starting game may have taken it for a leftover
        // and removed it: then another name is taken.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Gives the finished temporary the name `path` unless something already has that name.
FileUtils::Created placeWithoutReplacing(const std::string& temp, const std::string& path) {
#if !defined(__ANDROID__) && defined(SYS_renameat2)
    // The system call itself: not every C library offers a wrapper, and an old kernel answers
    // ENOSYS. (Older Android systems forbid a call their C library does not make, and the web
    // page's C library has no such call: a link there.)
    if (::syscall(SYS_renameat2, AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), kRenameNoReplace) == 0)
        return FileUtils::Created::Yes;
    if (errno == EEXIST) return FileUtils::Created::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return FileUtils::Created::Failed;
#endif
    // A file system that cannot rename without replacing: a second link also takes only a free name.
    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        return FileUtils::Created::Yes;
    }
    if (errno == EEXIST) return FileUtils::Created::NameTaken;
    if (errno != EPERM && errno != EMLINK && errno != ENOTSUP && errno != EOPNOTSUPP) return FileUtils::Created::Failed;
    // One without links either (a memory card's, or a web page's in memory, which answers
    // EMLINK): a look, then a rename, which is safe among writers that hold the directory lock,
    // as every save does.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return FileUtils::Created::NameTaken;
    }
    return ::rename(temp.c_str(), path.c_str()) == 0 ? FileUtils::Created::Yes : FileUtils::Created::Failed;
}

// The write itself: `data` into a locked temporary file beside `path`, then the temporary takes
// the name (replacing what is there, or never). `failedStep` names the step that failed, for the
// log; errno is that step's.
FileUtils::Created writeThrough(const std::string& path, const std::uint8_t* data, std::size_t size, bool synced,
                                bool replace, const char*& failedStep) {
    using Created = FileUtils::Created;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    Created result = Created::Failed;
    failedStep = "write a file without a name";
    if (base.empty()) return result;
    // The temporary file lives in the same directory, so the rename never crosses file systems.
    std::string temp;
    failedStep = "create a temporary file for";
    const int fd = createLockedTemporary(dir, base, temp);
    // The lock lives as long as any descriptor of the file: this second one keeps it until
    // the file has its name, while the first is closed to hear of a failed write.
    const int lockFd = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd >= 0 && lockFd < 0) ::close(fd);
    if (lockFd < 0) return result;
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
        if (replace) result = ::rename(temp.c_str(), path.c_str()) == 0 ? Created::Yes : Created::Failed;
        else result = placeWithoutReplacing(temp, path);
        if (result == Created::NameTaken) failedStep = "take the name (it is taken) of";
    }
    if (result != Created::Yes) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
    } else if (synced) {
        // The rename itself survives a power loss once the directory is synced.
        if (const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    ::close(lockFd);
    return result;
}

}  // namespace

FileUtils::Created FileUtils::writeThroughTemporary(const std::string& name, const std::uint8_t* data, std::size_t size,
                                                    bool synced, Replace replace) {
    const char* failedStep = "";
    const Created result =
        name.empty() ? Created::Failed : writeThrough(writable_ + name, data, size, synced, replace == Replace::Allowed, failedStep);
    const bool ok = result == Created::Yes;
    if (name.empty())
        Log::write(LogLevel::Warning, "engine", "cannot write a file without a name");
    else if (result == Created::NameTaken)
        Log::write(LogLevel::Warning, "engine", "cannot write %s: the name is taken", name.c_str());
    else if (!ok)
        Log::write(LogLevel::Warning, "engine", "cannot %s %s: %s", failedStep, name.c_str(), std::strerror(errno));
    traceFile("write", name, ok);
    return result;
}

FileUtils::Created FileUtils::createFileExclusivelyAt(const std::string& path, const std::uint8_t* data,
                                                      std::size_t size) {
    const char* failedStep = "";
    const Created result = writeThrough(path, data, size, true, false, failedStep);
    if (result == Created::Failed)
        Log::write(LogLevel::Warning, "engine", "cannot %s %s: %s", failedStep, path.c_str(), std::strerror(errno));
    return result;
}

bool FileUtils::writeFileAtomically(const std::string& name, const std::uint8_t* data, std::size_t size,
                                    bool synced) {
    return writeThroughTemporary(name, data, size, synced, Replace::Allowed) == Created::Yes;
}

FileUtils::Created FileUtils::createFileExclusively(const std::string& name, const std::uint8_t* data,
                                                    std::size_t size) {
    return writeThroughTemporary(name, data, size, true, Replace::Never);
}

bool FileUtils::writeFileAtomically(const std::string& name, const std::string& text, bool synced) {
    return writeFileAtomically(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), synced);
}

std::optional<std::string> FileUtils::readWritableFile(const std::string& name, std::size_t maxBytes) const {
    if (name.empty()) return std::nullopt;
    return readRegularFile(writable_ + name, maxBytes);
}

namespace {

// Reads the whole of a regular file into `into` (a std::string or a byte vector).
template <class Buffer>
bool readRegular(const std::string& path, std::size_t maxBytes, Buffer& into) {
    into.clear();
    if (path.empty()) return false;
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever; the type is known only once it is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) <= maxBytes) {
        into.reserve(std::size_t(st.st_size));
        char buffer[65536];
        ok = true;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            if (n == 0) break;
            into.insert(into.end(), buffer, buffer + n);
            // A file that grew past the cap while being read is as unusable as one that started there.
            if (into.size() > maxBytes) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) into.clear();
    return ok;
}

}  // namespace

std::optional<std::string> FileUtils::readRegularFile(const std::string& path, std::size_t maxBytes) {
    std::string content;
    if (!readRegular(path, maxBytes, content)) return std::nullopt;
    return content;
}

bool FileUtils::readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& into) {
    return readRegular(path, maxBytes, into);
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
// "<prefix><name>.XXXXXX": the temporary name createLockedTemporary makes.
bool isTemporaryName(const std::string& file) {
    constexpr std::size_t kSuffix = 6;
    const std::string prefix = temporaryPrefix();
    if (file.size() < prefix.size() + 1 + 1 + kSuffix || file.compare(0, prefix.size(), prefix) != 0) return false;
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
        const std::string path = writable_ + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        // A temporary whose lock can be taken has no writer left: the process that made it is gone.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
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
