#pragma once
// Saved-works files put into a test's data directory "by other means" (plain file writes, as a
// previous run of the game or a restored backup would leave them), and read back the same way.

#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/platform.h"
#include "store/saved_works_store.h"

namespace storetest {

// A 1024 x 576 picture of one colour.
engine::Image solidPicture(engine::Color4B colour);
// A 1024 x 576 picture whose every row and column differs, so crops can be told apart.
engine::Image patternPicture();
// A colour for picture number n, different for each n below 20 and far from the others.
engine::Color4B colourOf(int n);

// What the game saves: the running scene, the whole 1024 x 576 design space.
store::PictureToKeep runningScene();

// The image encoded as a real JPEG, as the game saves them.
std::vector<unsigned char> jpegBytes(const engine::Image& image);
// A valid progressive JPEG of a flat grey colour picture with `scans` scans (at most
// 3 + 3 x 63 x 11 = 2082): the three DC scans, then every AC coefficient of every component in
// a scan of its own, one bit at a time. Decoding it goes over every coefficient once per scan.
std::vector<unsigned char> manyScanJpeg(int width, int height, int scans);
// Writes `bytes` as `name` in `dir` (which ends with '/').
void writeFile(const std::string& dir, const std::string& name, const std::vector<unsigned char>& bytes);
void writeFile(const std::string& dir, const std::string& name, const std::string& text);
// Picture n as a solid JPEG of colourOf(n).
void writePicture(const std::string& dir, int n);
// The whole file, or nothing when it cannot be read as a file.
std::optional<std::string> readFile(const std::string& dir, const std::string& name);
// The file decoded by the engine's codec; empty when it does not decode.
engine::Image decode(const std::string& dir, const std::string& name);
bool exists(const std::string& dir, const std::string& name);

// Within `tolerance` in r, g and b.
bool near(engine::Color4B a, engine::Color4B b, int tolerance);

}  // namespace storetest
