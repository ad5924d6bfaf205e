#include "doodle/background_file.h"

#include <cctype>
#include <optional>
#include <string>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace doodle {

namespace {

constexpr const char* kFileName = "score.txt";
constexpr const char* kLogTag = "doodle";
// What this game writes is one digit; a longer file is not ours and is not read whole.
constexpr std::size_t kReadLimit = 64;

// The number at the start of the text as "%d" reads it (leading white space, an optional sign,
// digits; whatever follows is ignored), if it is a background number.
std::optional<int> backgroundNumberIn(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int value = 0;
    std::size_t digits = 0;
    bool tooBig = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        // Once past the last background the value cannot come back into range; it stops growing
        // there, so a long run of digits cannot overflow.
        if (tooBig) continue;
        value = value * 10 + (text[i] - '0');
        tooBig = value > kLastBackground;
    }
    if (digits == 0 || negative || tooBig || value < kFirstBackground) return std::nullopt;
    return value;
}

}  // namespace

int readBackgroundNumber() {
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!files.writableFileExists(kFileName)) {
        // First visit (or the app's data was cleared): start on the first background.
        writeBackgroundNumber(kFirstBackground);
        return kFirstBackground;
    }
    const std::optional<std::string> text = files.readWritableFile(kFileName, kReadLimit);
    if (text && text->size() < kReadLimit)
        if (std::optional<int> number = backgroundNumberIn(*text)) return *number;
    engine::Log::write(engine::LogLevel::Warning, kLogTag, "score.txt holds no background number; using %d",
                       kFirstBackground);
    return kFirstBackground;
}

bool writeBackgroundNumber(int number) {
    if (number < kFirstBackground || number > kLastBackground) return false;
    const bool written = engine::FileUtils::instance().writeFileAtomically(kFileName, std::to_string(number));
    if (!written) engine::Log::write(engine::LogLevel::Warning, kLogTag, "cannot write score.txt");
    return written;
}

}  // namespace doodle
