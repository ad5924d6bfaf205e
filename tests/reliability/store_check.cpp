/*
 * Reads a game's data directory into a snapshot and judges it against the rules the store must
 * keep. inspect() only records what it finds, noting a file's presence apart from its validity,
 * and problems() turns that record into messages without touching the disk again. The parsers are
 * strict about form, so a half-written or padded file shows up as damage instead of being read
 * leniently. Two snapshots can be compared through hashes().
 */
#include "tests/reliability/store_check.h"

#include <sys/stat.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

#include "tests/reliability/file_helpers.h"

namespace fs = std::filesystem;

namespace reliability {

namespace {

constexpr int kPictureWidth = 1024, kPictureHeight = 576;
constexpr int kMaxPictures = 10;

// A fingerprint for telling whether a picture's bytes changed. The unsigned multiplication wraps
// modulo 2^64, which the hash relies on.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A positive decimal number exactly as "%d" writes it: digits only, no sign, no leading zero.
std::optional<long long> exactNumber(const std::string& text) {
    // Eighteen digits always fit a long long, so the loop below can't overflow. The leading-zero
    // test refuses "0" as well, and a trailing newline fails the digit test.
    if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
    long long value = 0;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<long long> pictureNumber(const std::string& name) {
    static const std::string kSuffix = ".jpg";
    // "12.jpg" gives 12, while "012.jpg", "a.jpg" and a bare ".jpg" give nothing. As leading zeros
    // are refused, two different names never share a number.
    if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return std::nullopt;
    return exactNumber(name.substr(0, name.size() - kSuffix.size()));
}

bool isRegular(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file passes; a directory or a dangling
    // link doesn't.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "key value" lines, each value a whole int; an empty file is an empty store.
bool parsePreferences(const std::string& text, std::map<std::string, long long>& out) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline; start then passes the end of the text and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // Splits at the first space, so a key can't contain one: "a b 5" leaves "b 5" as the
        // number and fails.
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) return false;
        std::string number = line.substr(space + 1);
        bool negative = !number.empty() && number[0] == '-';
        if (negative) number.erase(0, 1);
        // Ten digits are enough for any int and can't overflow the long long, which leaves the
        // exact limit to the range check: "-2147483648" passes, "2147483648" doesn't.
        if (number.empty() || number.size() > 10) return false;
        long long value = 0;
        for (unsigned char c : number) {
            if (!std::isdigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) return false;
        // A repeated key keeps its last value. Entries read before a bad line stay in the map, so
        // the result is meaningful only when this returns true.
        out[line.substr(0, space)] = value;
    }
    return true;
}

}  // namespace

int StoreSnapshot::goodPictures() const {
    int n = 0;
    for (const auto& [number, picture] : pictures) n += picture.decodes ? 1 : 0;
    return n;
}

long long StoreSnapshot::highestPicture() const {
    long long highest = 0;
    // The map runs in ascending order, so the last regular file is the highest. Pictures that
    // don't decode count too, since their numbers are taken; with none the result is 0.
    for (const auto& [number, picture] : pictures)
        if (picture.regular) highest = number;
    return highest;
}

std::map<long long, std::uint64_t> StoreSnapshot::hashes() const {
    std::map<long long, std::uint64_t> out;
    for (const auto& [number, picture] : pictures) out[number] = picture.hash;
    return out;
}

bool StoreInspector::decodesAsJpeg(const std::string& bytes, int& width, int& height) {
    width = height = 0;
    tjhandle tj = tjInitDecompress();
    if (!tj) return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int subsampling = 0, colourspace = 0;
    // The header is read first so that the size can be limited to 67,108,864 pixels before three
    // bytes for each are allocated. Widening before the multiplication keeps the product from
    // overflowing an int.
    bool ok = tjDecompressHeader3(tj, data, (unsigned long)bytes.size(), &width, &height, &subsampling,
                                  &colourspace) == 0 &&
              width > 0 && height > 0 && (long long)width * height <= 64ll * 1024 * 1024;
    if (ok) {
        std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
        // A warning (a truncated file, a bad marker) fails here as well as an error.
        ok = tjDecompress2(tj, data, (unsigned long)bytes.size(), pixels.data(), width, 0, height, TJPF_RGB, 0) == 0;
    }
    tjDestroy(tj);
    return ok;
}

StoreSnapshot StoreInspector::inspect(const std::string& dir) {
    StoreSnapshot store;
    std::error_code ec;
    // With the error code, a directory that can't be opened gives no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string path = entry.path().string();
        // Tested before the hidden names, so the lock file is never listed among them, whatever
        // its name begins with.
        if (name == kLockFile) {
            store.lockFilePresent = true;
            continue;
        }
        if (!name.empty() && name[0] == '.') {
            store.hiddenFiles.push_back(name);
            continue;
        }
        std::string bytes;
        if (std::optional<long long> n = pictureNumber(name)) {
            // The entry is created before the file is examined, so a directory or an unreadable
            // file under a picture's name is still reported.
            PictureFile& picture = store.pictures[*n];
            picture.regular = isRegular(path);
            if (picture.regular && readFile(path, bytes)) {
                picture.size = bytes.size();
                picture.hash = fnv1a(bytes);
                picture.decodes = decodesAsJpeg(bytes, picture.width, picture.height);
            }
        } else if (name == "count.txt") {
            store.counterPresent = true;
            // The whole content must be the number: "5" is read as 5, but "5" with a newline
            // leaves the counter empty while it still counts as present.
            if (isRegular(path) && readFile(path, bytes)) store.counter = exactNumber(bytes);
        } else if (name == "score.txt") {
            store.scorePresent = true;
            if (isRegular(path) && readFile(path, bytes) && bytes.size() == 1 && bytes[0] >= '1' && bytes[0] <= '4')
                store.score = bytes[0] - '0';
        } else if (name == "preferences.txt") {
            store.preferencesPresent = true;
            store.preferencesParse = isRegular(path) && readFile(path, bytes) && parsePreferences(bytes, store.preferences);
        }
    }
    // Directory order is unspecified; sorting makes two snapshots of the same files list them
    // alike.
    std::sort(store.hiddenFiles.begin(), store.hiddenFiles.end());
    return store;
}

std::vector<std::string> StoreInspector::problems(const StoreSnapshot& store) {
    std::vector<std::string> out;
    for (const auto& [number, picture] : store.pictures) {
        const std::string name = std::to_string(number) + ".jpg";
        // At most one message for each picture: the size is compared only once the picture has
        // decoded.
        if (!picture.regular) out.push_back(name + " is not a regular file");
        else if (!picture.decodes) out.push_back(name + " (" + std::to_string(picture.size) + " bytes) does not decode");
        else if (picture.width != kPictureWidth || picture.height != kPictureHeight)
            out.push_back(name + " is " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
    }
    // The counter must be above every picture number in use: with pictures 3 and 7, a counter of 7
    // is reported and 8 passes. In a store without pictures, any positive number passes.
    if (!store.counterPresent) out.push_back("count.txt is missing");
    else if (!store.counter) out.push_back("count.txt does not hold a positive number");
    else if (*store.counter <= store.highestPicture())
        out.push_back("count.txt holds " + std::to_string(*store.counter) + ", not above picture " +
                      std::to_string(store.highestPicture()));
    // Pictures that don't decode were reported above and aren't counted here; exactly ten good
    // ones are accepted.
    if (store.goodPictures() > kMaxPictures)
        out.push_back(std::to_string(store.goodPictures()) + " pictures, more than " + std::to_string(kMaxPictures));
    // This file and the preferences may be absent without a message, unlike count.txt; only bad
    // content is a problem.
    if (store.scorePresent && !store.score) out.push_back("score.txt does not hold a background number");
    if (store.preferencesPresent && !store.preferencesParse) out.push_back("preferences.txt does not parse");
    return out;
}

// Each problem starts with its own line break, so the text can follow a message directly and is
// empty when there are none.
std::string StoreInspector::describe(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += "\n  " + p;
    return text;
}

}  // namespace reliability
