#include "app/desktop/trace_writer.h"

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/engine_context.h"

namespace desktop {

namespace {

// Numbers as the trace shows them: integers as integers, other values with 6 significant digits
// (1/60 s is 0.0166667), which keeps lines short and stable from run to run.
std::string number(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string value(const engine::TraceValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const long long* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&v)) return number(*d);
    // Strings go through the JSON library for escaping; invalid UTF-8 is replaced, not thrown on.
    return nlohmann::json(std::get<std::string>(v)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

TraceWriter::~TraceWriter() { close(); }

bool TraceWriter::open(const std::string& path, std::string& error) {
    close();
    // A reader that goes away (a pipe closed, `--trace -` into a command that has ended) must not
    // end the game: a write to it then fails, and tracing stops there.
    std::signal(SIGPIPE, SIG_IGN);
    failed_ = false;
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the trace " + path + ": " + std::strerror(errno);
        return false;
    }
    ownsFile_ = true;
    return true;
}

void TraceWriter::install() {
    engine::Trace::instance().setSink([this](const engine::TraceEvent& event) { write(event); });
    installed_ = true;
}

void TraceWriter::close() {
    if (installed_) {
        // An engine shut down already took its sink with it.
        if (engine::EngineContext::isSetUp()) engine::Trace::instance().setSink({});
        installed_ = false;
    }
    if (file_) {
        if (ownsFile_) std::fclose(file_);
        else std::fflush(file_);
    }
    file_ = nullptr;
    ownsFile_ = false;
}

std::string TraceWriter::format(const engine::TraceEvent& event, double t) {
    std::string line = "{\"frame\":" + std::to_string(event.frame) + ",\"t\":" + number(t) +
                       ",\"ev\":" + quoted(event.ev);
    for (const auto& [key, field] : event.fields) {
        line += ',';
        line += quoted(key);
        line += ':';
        line += value(field);
    }
    line += '}';
    return line;
}

void TraceWriter::write(const engine::TraceEvent& event) {
    if (!file_ || failed_) return;
    const std::string line = format(event, clock_ ? clock_() : event.t) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0) return;
    // Said once, on standard error (not in the log, whose lines are traced), and the game plays on.
    failed_ = true;
    std::fprintf(stderr, "crayonbox: the trace cannot be written any more (%s); the game goes on without it\n",
                 std::strerror(errno));
}

}  // namespace desktop
