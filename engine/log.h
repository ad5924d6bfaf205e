#pragma once
// The diagnostic log. Debug lines are off unless asked for, and then cost one branch:
// format arguments are not even looked at.

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    // Lines below this level are dropped before formatting. Default Info.
    static void setLevel(LogLevel level);
    static bool enabled(LogLevel level);
    // Where each line goes besides standard error (the trace, wired by the engine context); none by default.
    using Sink = std::function<void(LogLevel level, const std::string& tag, const std::string& text)>;
    static void setSink(Sink sink);
    // printf-style; tag may be empty. Written to standard error and to the sink.
    static void write(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void writeV(LogLevel level, const char* tag, const char* format, va_list args);
};

}  // namespace engine

// Debug line that costs nothing when debug logging is off.
#define ENGINE_LOG_DEBUG(tag, ...) \
    do { if (::engine::Log::enabled(::engine::LogLevel::Debug)) ::engine::Log::write(::engine::LogLevel::Debug, tag, __VA_ARGS__); } while (0)
