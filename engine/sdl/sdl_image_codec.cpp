#include "engine/sdl/sdl_image_codec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/file_utils.h"

namespace engine::sdl {

namespace {

constexpr std::uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegMagic[3] = {0xff, 0xd8, 0xff};

bool startsWith(const std::uint8_t* data, std::size_t size, const std::uint8_t* magic, std::size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// Whether every chunk of the PNG lies within the data, the first being an IHDR of at most
// kMaxPixels and the last IEND. SDL_image's reader ignores short reads, so libpng would go on
// parsing stale bytes past the end of a damaged file for ever; this way it never reaches the end.
bool pngChunksWhole(const std::uint8_t* data, std::size_t size) {
    auto be32 = [data](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
               (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
    };
    std::size_t at = sizeof kPngMagic;
    for (bool first = true; size - at >= 12; first = false) {
        const std::uint32_t length = be32(at);
        if (length > size - at - 12) return false;
        const std::uint8_t* type = data + at + 4;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            const std::uint32_t w = be32(at + 8), h = be32(at + 12);
            if (w == 0 || h == 0 || std::uint64_t(w) * h > std::uint64_t(SdlImageCodec::kMaxPixels)) return false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

bool everyPixelOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) return false;
    return true;
}

struct TurboHandle {
    tjhandle handle;
    explicit TurboHandle(tjhandle h) : handle(h) {}
    ~TurboHandle() { if (handle) tjDestroy(handle); }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An SDL_RWops that appends what is written to a vector (SDL has no growing memory stream).
struct VectorStream {
    static SDL_RWops* open(std::vector<std::uint8_t>& out) {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->size = [](SDL_RWops* ops) -> Sint64 { return Sint64(buffer(ops).size()); };
        rw->seek = [](SDL_RWops* ops, Sint64, int whence) -> Sint64 {
            // Only telling the position is needed by the PNG writer.
            if (whence == RW_SEEK_CUR || whence == RW_SEEK_END) return Sint64(buffer(ops).size());
            return SDL_SetError("seek not supported");
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* ops, const void* p, size_t size, size_t n) -> size_t {
            auto bytes = static_cast<const std::uint8_t*>(p);
            buffer(ops).insert(buffer(ops).end(), bytes, bytes + size * n);
            return n;
        };
        rw->close = [](SDL_RWops* ops) -> int {
            SDL_FreeRW(ops);
            return 0;
        };
        return rw;
    }
    static std::vector<std::uint8_t>& buffer(SDL_RWops* ops) {
        return *static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1);
    }
};

}  // namespace

namespace {

// The whole file, or false when it is missing, not a regular file (it is never opened in a way
// that could block), empty, over the size cap or cannot be read to its end.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& data) {
    return FileUtils::readRegularFile(path, SdlImageCodec::kMaxFileBytes, data) && !data.empty();
}

// How many scans the JPEG holds, found by walking its markers without decoding anything, and
// at most limit + 1 (counting stops there). A progressive picture is decoded again for every
// scan, so their number, not the file's size, is what a picture costs to open.
int jpegScans(const std::uint8_t* data, std::size_t size, int limit) {
    int scans = 0;
    std::size_t at = 2;  // past the start of image
    while (at + 1 < size && scans <= limit) {
        if (data[at] != 0xff || data[at + 1] == 0xff) {  // not a marker yet, or fill before one
            ++at;
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xd9) break;  // end of image
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (at + 4 > size) break;
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2) break;
        at += 2 + length;
        if (marker != 0xda) continue;
        ++scans;
        // The scan's coded data runs to the next marker: a 0xff in it is followed by a zero
        // byte (stuffing) or a restart marker.
        while (at + 1 < size) {
            const void* ff = std::memchr(data + at, 0xff, size - at);
            if (!ff) return scans;
            at = std::size_t(static_cast<const std::uint8_t*>(ff) - data);
            if (at + 1 >= size) return scans;
            const std::uint8_t next = data[at + 1];
            if (next == 0x00 || (next >= 0xd0 && next <= 0xd7)) at += 2;
            else if (next == 0xff) ++at;
            else break;
        }
    }
    return scans;
}

// The largest of the scales 1/8, 1/4 and 1/2 that is not below 1/denominator and that the
// decoder offers; 1 (full size) when none is.
int offeredDenominator(int denominator) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int d : {8, 4, 2}) {
        if (d > denominator) continue;
        for (int i = 0; factors && i < count; ++i)
            if (factors[i].num == 1 && factors[i].denom == d) return d;
    }
    return 1;
}

}  // namespace

bool SdlImageCodec::load(const std::string& path, Image& out) {
    int used = 1;
    return load(path, out, 1, used);
}

bool SdlImageCodec::load(const std::string& path, Image& out, int denominator, int& usedDenominator) {
    out = Image{};
    usedDenominator = 1;
    std::vector<std::uint8_t> data;
    if (!readWholeFile(path, data)) return false;
    return decode(data.data(), data.size(), out, denominator, usedDenominator);
}

bool SdlImageCodec::mayLoad(const std::string& path) {
    if (path.empty()) return false;
    // Opened without blocking and its type checked before anything is read, as a whole read is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::uint8_t head[sizeof kPngMagic] = {};
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && std::size_t(st.st_size) <= kMaxFileBytes)
        got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got <= 0) return false;
    return startsWith(head, std::size_t(got), kPngMagic, sizeof kPngMagic) ||
           startsWith(head, std::size_t(got), kJpegMagic, sizeof kJpegMagic);
}

bool SdlImageCodec::decode(const std::uint8_t* data, std::size_t size, Image& out) {
    int used = 1;
    return decode(data, size, out, 1, used);
}

bool SdlImageCodec::decode(const std::uint8_t* data, std::size_t size, Image& out, int denominator,
                           int& usedDenominator) {
    out = Image{};
    usedDenominator = 1;
    if (!data) return false;
    if (startsWith(data, size, kPngMagic, sizeof kPngMagic)) return decodePng(data, size, out);
    if (startsWith(data, size, kJpegMagic, sizeof kJpegMagic))
        return decodeJpeg(data, size, out, denominator, usedDenominator);
    return false;
}

bool SdlImageCodec::decodePng(const std::uint8_t* data, std::size_t size, Image& out) {
    if (!pngChunksWhole(data, size)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return false;
    SurfacePtr loaded;
    {
        // SDL_image notes on every PNG load that its decoder is started, in a flag shared by
        // all threads; one PNG at a time keeps that write from racing (PNGs are small assets).
        static std::mutex pngDecoder;
        std::lock_guard<std::mutex> one(pngDecoder);
        loaded.reset(IMG_LoadTyped_RW(rw, 1, "PNG"));
    }
    if (!loaded || loaded->w <= 0 || loaded->h <= 0 || (long long)loaded->w * loaded->h > kMaxPixels) return false;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return false;
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    if (SDL_LockSurface(rgba.get()) != 0) return false;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(image.width) * 4);
    SDL_UnlockSurface(rgba.get());
    image.opaque = everyPixelOpaque(image);
    out = std::move(image);
    return true;
}

bool SdlImageCodec::decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out, int denominator,
                               int& usedDenominator) {
    // A fresh handle each time: after a failure a handle may be left in a bad state, and the
    // codec may be used from more than one thread.
    TurboHandle tj(tjInitDecompress());
    if (!tj.handle) return false;
    // Data that ends before the frame header leaves these untouched while reporting success.
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.handle, data, (unsigned long)size, &width, &height, &subsampling, &colourspace) != 0)
        return false;
    if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return false;
    if (jpegScans(data, size, kMaxScans) > kMaxScans) return false;
    // A reduced scale shrinks the inverse transform, the colour conversion and the memory, but
    // the decoder still reads every coefficient of the file, so damage anywhere in it is found
    // at every scale alike.
    const int used = offeredDenominator(denominator);
    const tjscalingfactor factor{1, used};
    const int scaledWidth = TJSCALED(width, factor), scaledHeight = TJSCALED(height, factor);
    Image image;
    image.width = scaledWidth;
    image.height = scaledHeight;
    image.pixels.resize(std::size_t(scaledWidth) * scaledHeight * 4);
    // A truncated file decodes "with a warning" and a grey tail: that is a damaged picture too.
    // Stopping at the first warning spares decoding the rest of a damaged file for nothing; the
    // library's own scan limit stands behind the count above.
    if (tjDecompress2(tj.handle, data, (unsigned long)size, image.pixels.data(), scaledWidth, 0, scaledHeight,
                      TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return false;
    image.opaque = true;
    out = std::move(image);
    usedDenominator = used;
    return true;
}

bool SdlImageCodec::encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) return false;
    TurboHandle tj(tjInitCompress());
    if (!tj.handle) return false;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    int q = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    int rc = tjCompress2(tj.handle, image.pixels.data(), image.width, 0, image.height, TJPF_RGBA, &jpeg, &jpegSize,
                         TJSAMP_420, q, TJFLAG_ACCURATEDCT);
    if (rc == 0 && jpeg) out.assign(jpeg, jpeg + jpegSize);
    if (jpeg) tjFree(jpeg);
    return rc == 0 && !out.empty();
}

bool SdlImageCodec::encodePng(const Image& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) return false;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                          image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return false;
    SDL_RWops* rw = VectorStream::open(out);
    if (!rw) return false;
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) {
        out.clear();
        return false;
    }
    return !out.empty();
}

}  // namespace engine::sdl
