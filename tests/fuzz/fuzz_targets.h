#pragma once
// The game's readers of untrusted bytes, each as one entry that takes any input, for libFuzzer
// (CRAYONBOX_FUZZ, clang) and for the regression cases that run as unit tests in every build.
// An entry returns 0; when the code under test breaks one of its promises it says which on
// standard error and aborts, which both the fuzzer and the unit tests report as a failure.

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// A replay script: parses, or fails with "name:line: what"; what parses is usable.
int replayScript(const std::uint8_t* data, std::size_t size);
// "count.txt" (the bytes after the first; the first picks which pictures lie beside it): the
// counter read is above every picture, and the file then holds it.
int countFile(const std::uint8_t* data, std::size_t size);
// "score.txt": the background read is 1 to 4, and the file is left as it was.
int scoreFile(const std::uint8_t* data, std::size_t size);
// "preferences.txt": reads as some store of integers, and a write makes it whole again.
int preferencesFile(const std::uint8_t* data, std::size_t size);
// A picture file (the bytes after the first eight, which give a crop) loaded with the gallery's,
// the viewer's and that crop: a picture that loads has the crop's size.
int pictureCrop(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
