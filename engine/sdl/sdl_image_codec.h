#pragma once
// PNG through SDL_image, JPEG through libjpeg-turbo. The format is told by the file's first
// bytes, never by its name; anything damaged, truncated, oversized or too costly to decode (too
// many scans) does not load.

#include "engine/platform.h"

namespace engine::sdl {

class SdlImageCodec : public ImageCodec {
public:
    // Files larger than this are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    // Images with more pixels than this are refused before they are decoded.
    static constexpr long long kMaxPixels = 8192LL * 8192LL;
    // JPEGs with more scans than this are refused before they are decoded: every scan of a
    // progressive picture goes over all of its coefficients again (a large picture with
    // thousands of scans takes many seconds and gigabytes), and encoders make ten or so.
    static constexpr int kMaxScans = 32;

    bool load(const std::string& path, Image& out) override;
    bool load(const std::string& path, Image& out, int denominator, int& usedDenominator) override;
    // A regular file of a size load() reads that begins as a PNG or a JPEG does.
    bool mayLoad(const std::string& path) override;
    // Decodes an image held in memory, as load() does a file's content.
    bool decode(const std::uint8_t* data, std::size_t size, Image& out);
    // Decodes an image held in memory at a reduced scale, as the scaled load() does a file's content.
    bool decode(const std::uint8_t* data, std::size_t size, Image& out, int denominator, int& usedDenominator);
    // Safe to call from any thread.
    bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out) override;
    bool encodePng(const Image& image, std::vector<std::uint8_t>& out) override;

private:
    bool decodePng(const std::uint8_t* data, std::size_t size, Image& out);
    bool decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out, int denominator, int& usedDenominator);
};

}  // namespace engine::sdl
