/*
 * Formats diagnostic lines and sends each to standard error, then to one optional sink. write
 * packs its variable arguments and passes them to writeV, which does the work; both compare the
 * level with the shared g_level first, so a dropped line is not formatted.
 */
#include "engine/log.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogLevel g_level = LogLevel::Info;

Log::Sink& sink() {
    static auto* lines = new Log::Sink();  // kept to the very end: a line written as the process ends still finds it
    return *lines;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::setLevel(LogLevel level) { g_level = level; }

void Log::setSink(Sink lines) { sink() = std::move(lines); }

bool Log::enabled(LogLevel level) { return int(level) >= int(g_level); }

void Log::write(LogLevel level, const char* tag, const char* format, ...) {
    if (!enabled(level)) return;
    va_list args;
    va_start(args, format);
    writeV(level, tag, format, args);
    va_end(args);
}

void Log::writeV(LogLevel level, const char* tag, const char* format, va_list args) {
    if (!enabled(level) || !format) return;
    va_list copy;
    // The first vsnprintf uses up args, so the second pass over a long line needs its own copy.
    va_copy(copy, args);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (needed < 0) {
        text = format;  // a format the C library refuses is shown as it is
    } else if (std::size_t(needed) < sizeof small) {
        text.assign(small, std::size_t(needed));
    } else {
        // needed leaves out the terminating zero: 511 characters still fit the 512-byte buffer,
        // while 512 come here and take 513 bytes.
        std::vector<char> big(std::size_t(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        text.assign(big.data(), std::size_t(needed));
    }
    va_end(copy);
    const std::string tagText = tag ? tag : "";
    if (tagText.empty()) std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
    else std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tagText.c_str(), text.c_str());
    // An empty std::function tests false, so without a sink the line ends at standard error.
    if (const Sink& lines = sink()) lines(level, tagText, text);
}

}  // namespace engine
