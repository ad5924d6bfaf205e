#pragma once
// The diagnostic log. Debug lines are off unless asked for, and then cost one branch:
// format arguments are not even looked at.

#include <cstdarg>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    // Lines below this level are dropped before formatting. Default Info.
    static void setLevel(LogLevel level);
    static bool enabled(LogLevel level);
    // printf-style; tag may be empty. Written to standard error and to the trace.
    static void write(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void writeV(LogLevel level, const char* tag, const char* format, va_list args);
};

}  // namespace engine

// Debug line that costs nothing when debug logging is off.
#define ENGINE_LOG_DEBUG(tag, ...) \
    do { if (::engine::Log::enabled(::engine::LogLevel::Debug)) ::engine::Log::write(::engine::LogLevel::Debug, tag, __VA_ARGS__); } while (0)
