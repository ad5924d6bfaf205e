/*
 * Gives the fuzz entries one scratch directory per process and points the engine's file code at
 * it. The first call to instance() builds everything; an entry then calls clear(), writes its
 * input with put(), runs a reader and may check the result with get(). Failures of the setup
 * itself end in broken(), like a broken promise.
 */
#include "tests/fuzz/fuzz_sandbox.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/sdl/sdl_platform.h"

namespace fuzzing {

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz: broken promise: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    // Abort skips the atexit handler, so a forked child that fails here leaves the shared
    // directory to its parent.
    std::abort();
}

FuzzSandbox& FuzzSandbox::instance(bool screen) {
    // Never deleted, so the exit handler below can still use it.
    static FuzzSandbox* sandbox = new FuzzSandbox();
    if (screen) sandbox->ensureScreen();
    return *sandbox;
}

FuzzSandbox::FuzzSandbox() {
    struct stat st {};
    std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/crayonbox-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real path only after this call.
    if (!::mkdtemp(pattern.data())) broken("cannot make the sandbox directory");
    dir_ = pattern + "/";
    // The readers' warnings about damaged files are the expected case here, a million times over.
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::FileUtils::instance().setWritablePath(dir_);
    // Leave nothing behind in /dev/shm when the fuzzer stops.
    std::atexit([] {
        FuzzSandbox& sandbox = instance();
        sandbox.clear();
        ::rmdir(sandbox.dir_.c_str());
    });
}

void FuzzSandbox::ensureScreen() {
    // A screen can be added by a later call, even when the first one asked for none.
    if (screen_) return;
    // Kept for the process's life: textures may refer to it until the very end.
    static std::unique_ptr<engine::sdl::SdlPlatform> platform = engine::sdl::SdlPlatform::createHeadless(64, 64, false);
    if (!platform) broken("cannot make a headless screen");
    engine::installPlatform(platform->platform());
    screen_ = true;
}

void FuzzSandbox::clear() {
    DIR* d = ::opendir(dir_.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir_ + name;
        // unlink fails on a directory, so rmdir then removes it, provided it is empty.
        if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
    }
    ::closedir(d);
}

void FuzzSandbox::put(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(dir_ + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) broken("cannot write into the sandbox", name);
}

bool FuzzSandbox::get(const std::string& name, std::string& bytes) const {
    // An empty file still opens, so it gives true with empty bytes; on false, bytes keeps its old
    // value.
    std::ifstream in(dir_ + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return true;
}

}  // namespace fuzzing
