// The store's counter: whatever "count.txt" holds, and whichever pictures lie beside it, the
// number read lies above every picture (or is 0 when none is left), and the file then holds it
// exactly as "%d" writes it. A counter that was already good is kept.

#include <climits>
#include <string>
#include <vector>

#include "store/saved_works_store.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/fuzz_targets.h"

namespace fuzzing {

int countFile(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the pictures beside the counter: only their names matter to it.
    static const std::vector<std::vector<int>> kPictureSets = {
        {}, {1, 2, 3}, {4, 9}, {2000000000}, {INT_MAX - 1}, {INT_MAX}, {7, INT_MAX}};
    const std::vector<int>& pictures = size ? kPictureSets[data[0] % kPictureSets.size()] : kPictureSets[0];
    if (size) {
        ++data;
        --size;
    }
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    sandbox.clear();
    sandbox.put("count.txt", data, size);
    for (int n : pictures) sandbox.put(store::pictureName(n), "");
    const std::string stored(reinterpret_cast<const char*>(data), size);

    const int next = store::readCounter();
    const int highest = pictures.empty() ? 0 : pictures.back();
    if (highest == INT_MAX) {
        if (next != 0) broken("a number after INT_MAX", std::to_string(next));
        return 0;
    }
    if (next <= highest || next < 1) broken("a counter not above every picture", std::to_string(next));
    std::string now;
    if (!sandbox.get("count.txt", now) || now != std::to_string(next))
        broken("count.txt does not hold the counter read", now.substr(0, 40) + " vs " + std::to_string(next));
    // A counter written as this game writes it, and above every picture, stays as it is.
    const bool written = !stored.empty() && stored.size() <= 10 && stored[0] != '0' &&
                         stored.find_first_not_of("0123456789") == std::string::npos;
    if (written && std::stoll(stored) > highest && std::stoll(stored) <= INT_MAX && now != stored)
        broken("a good counter was changed", stored + " became " + now);
    if (store::readCounter() != next) broken("the counter moved on a second read");
    return 0;
}

}  // namespace fuzzing
