/*
 * Turns an image file into pixels through the platform's codec, and reduces a missing codec, a
 * failed load or an exception to an empty image with ok false.
 */
#include "engine/decoded_image.h"

#include "engine/platform.h"

namespace engine {

DecodedImage DecodedImage::fromFile(const std::string& path, int denominator) {
    DecodedImage decoded;
    ImageCodec* codec = platform().images;
    if (!codec || path.empty()) return decoded;
    try {
        decoded.ok = denominator <= 1 ? codec->load(path, decoded.image)
                                      : codec->load(path, decoded.image, denominator, decoded.usedDenominator);
    } catch (...) {
        decoded.ok = false;  // out of memory on a worker thread: this picture does not load
    }
    // Four bytes a pixel; the size_t cast keeps the product out of int, which 30000 by 20000 (2.4
    // billion bytes) would overflow.
    decoded.ok = decoded.ok && !decoded.image.empty() &&
                 decoded.image.pixels.size() >= std::size_t(decoded.image.width) * decoded.image.height * 4;
    if (!decoded.ok) decoded.image = Image{};
    if (decoded.usedDenominator < 1) decoded.usedDenominator = 1;
    return decoded;
}

}  // namespace engine
