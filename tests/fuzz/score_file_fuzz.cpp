// The doodle's background file: whatever "score.txt" holds, the number read is a background
// (1 to 4), one written exactly by the game is read back, and reading never changes the file.

#include <string>

#include "doodle/background_file.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/fuzz_targets.h"

namespace fuzzing {

int scoreFile(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    sandbox.clear();
    sandbox.put("score.txt", data, size);
    const std::string stored(reinterpret_cast<const char*>(data), size);
    const int number = doodle::readBackgroundNumber();
    if (number < doodle::kFirstBackground || number > doodle::kLastBackground)
        broken("a background out of range", std::to_string(number));
    if (stored.size() == 1 && stored[0] >= '1' && stored[0] <= '4' && number != stored[0] - '0')
        broken("a background the game wrote was not read back", stored);
    std::string now;
    if (!sandbox.get("score.txt", now) || now != stored) broken("reading score.txt changed it");
    return 0;
}

}  // namespace fuzzing
