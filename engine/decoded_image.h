#pragma once
// One image file decoded through the platform's codec, on any thread: the decode helpers run
// many of these side by side.

#include <string>

#include "engine/image.h"

namespace engine {

struct DecodedImage {
    bool ok = false;
    Image image;          // empty unless ok
    int usedDenominator = 1;  // the image holds 1/usedDenominator of the file's pixels each way

    // The file at `path` decoded whole (denominator 1), or at 1/denominator of its size where its
    // format allows (see ImageCodec). Not ok when there is no codec, the file does not decode, or
    // its pixels do not fit in memory; nothing is logged (the caller knows the name to report).
    static DecodedImage fromFile(const std::string& path, int denominator);
};

}  // namespace engine
