// The preference store: whatever "preferences.txt" holds, it reads as some set of integers (or
// none, when damaged), and after a write the file is whole: it reads back with the new value and
// with what was read before.

#include <string>

#include "engine/preferences.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/fuzz_targets.h"

namespace fuzzing {

int preferencesFile(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    sandbox.clear();
    sandbox.put("preferences.txt", data, size);
    engine::Preferences& prefs = engine::Preferences::instance();
    prefs.reload();
    constexpr int kAbsent = -123456789;
    const int isp = prefs.getInteger("isp", kAbsent);
    const int other = prefs.getInteger("fuzz", kAbsent);
    prefs.setInteger("written", 7);
    prefs.reload();
    if (prefs.getInteger("written", kAbsent) != 7) broken("a written preference did not read back");
    if (prefs.getInteger("isp", kAbsent) != isp) broken("a write lost or changed \"isp\"");
    if (prefs.getInteger("fuzz", kAbsent) != other) broken("a write lost or changed another key");
    return 0;
}

}  // namespace fuzzing
