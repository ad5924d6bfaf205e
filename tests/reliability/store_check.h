#pragma once
// Looks at a data directory from outside the game, the way a child's parent would find it: which
// pictures are there and whether each one decodes (with libjpeg-turbo, independently of the
// engine), what "count.txt", "score.txt" and "preferences.txt" hold, and what else lies there.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

// A file named like a picture: "<n>.jpg", n a positive number without leading zeros.
struct PictureFile {
    bool regular = false;        // a regular file (not a directory or anything else)
    bool decodes = false;        // a whole JPEG that decodes without error or warning
    int width = 0, height = 0;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;      // of the bytes (FNV-1a), to see that it never changes
};

// The lock file the games share on a data directory (not a leftover).
inline constexpr const char* kLockFile = ".crayonbox-lock";

struct StoreSnapshot {
    std::map<long long, PictureFile> pictures;
    // "count.txt": present, and its value when it holds exactly a positive number as "%d" writes it.
    bool counterPresent = false;
    std::optional<long long> counter;
    // "score.txt": present, and its value when it holds exactly a background number (1 to 4).
    bool scorePresent = false;
    std::optional<int> score;
    // "preferences.txt": present, whether every line is "key integer", and the values.
    bool preferencesPresent = false;
    bool preferencesParse = false;
    std::map<std::string, long long> preferences;
    // Hidden names: what an interrupted atomic write leaves behind (and what others put there).
    std::vector<std::string> hiddenFiles;
    // The file every game on the folder locks around a save; it stays once made.
    bool lockFilePresent = false;

    // Pictures that decode.
    int goodPictures() const;
    // The highest number among the picture names that are regular files (0 when there is none).
    long long highestPicture() const;
    // The pictures' numbers and hashes, for comparing two moments.
    std::map<long long, std::uint64_t> hashes() const;
};

class StoreInspector {
public:
    static StoreSnapshot inspect(const std::string& dir);

    // What breaks the store's promises, one line each (empty when nothing does): a picture that
    // does not decode as a 1024 x 576 JPEG, a counter missing, unreadable or not above every
    // picture's number, more than ten pictures, a "score.txt" or "preferences.txt" that is there
    // but does not parse.
    static std::vector<std::string> problems(const StoreSnapshot& store);
    // The problems as one text, for a failure message.
    static std::string describe(const std::vector<std::string>& problems);

    // Whether the bytes are a whole JPEG that decodes without error or warning; its size.
    static bool decodesAsJpeg(const std::string& bytes, int& width, int& height);
};

}  // namespace reliability
