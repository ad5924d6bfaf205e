#include "engine/image_resampler.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/decode_pool.h"

namespace engine {

namespace {

// Weights are fixed-point with 14 fraction bits and each output pixel's sum to exactly one, so a
// constant stays that constant to the last bit and the sums stay inside 32 bits: a sum of
// 16-bit values weighted by 14-bit fractions is below 2^31.
constexpr int weightBits = 14;
constexpr std::int32_t weightOne = 1 << weightBits;
using Weight = std::uint16_t;

// The 16-bit values between the passes carry 8 fraction bits beyond the source's, so the second
// pass does not round what the first one already rounded. An opaque picture's channel v is held
// as v * 256; a translucent one's premultiplied as c * a for a colour and a * 255 for alpha, both
// at most 255 * 255, so that a colour never exceeds its alpha.
constexpr int opaqueShift = 8;

// How each output pixel of one axis is made from the source's: every output pixel reads the same
// number of source pixels, `taps`, from its `first` on (a window always inside the source), with
// weights that may be zero at the ends.
struct Axis {
    int taps = 1;
    std::vector<int> first;
    std::vector<Weight> weights;  // taps per output pixel, summing to weightOne
};

struct Contribution {
    long long pixel;
    long long share;  // of the output pixel's total (contributionTotal)
};

long long contributionTotal(long long source, long long size) { return size > source ? 2 * size : source; }

// The source pixels that output pixel i reads on an axis of `source` pixels made `size` long,
// in order, with their shares of a common total: exact integer arithmetic, so that the weights do
// not drift along the axis.
void contributions(long long source, long long size, long long i, std::vector<Contribution>& out) {
    out.clear();
    if (size > source) {
        // Enlarging: the output pixel's centre lies at (i + 0.5) * source / size - 0.5 in source
        // pixels, here in units of 1 / (2 * size), between two source centres (clamped at the edges).
        const long long unit = 2 * size;
        const long long centre = (2 * i + 1) * source - size;
        long long pixel = 0, rest = 0;
        if (centre > 0) {
            pixel = centre / unit;
            rest = centre % unit;
        }
        if (pixel >= source - 1) {
            pixel = source - 1;
            rest = 0;
        }
        out.push_back({pixel, unit - rest});
        if (rest) out.push_back({pixel + 1, rest});
        return;
    }
    // Shrinking (or keeping the size): the output pixel covers [i, i + 1) * source / size in source
    // pixels; in units of 1 / size, source pixel j covers [j, j + 1) * size and shares by the overlap.
    const long long begin = i * source, end = begin + source;
    for (long long j = begin / size; j * size < end; ++j) {
        const long long overlap = std::min(end, (j + 1) * size) - std::max(begin, j * size);
        if (overlap > 0) out.push_back({j, overlap});
    }
}

Axis makeAxis(int source, int size) {
    Axis axis;
    axis.first.resize(std::size_t(size));
    std::vector<Contribution> c;
    for (int i = 0; i < size; ++i) {
        contributions(source, size, i, c);
        axis.taps = std::max(axis.taps, int(c.back().pixel - c.front().pixel + 1));
    }
    axis.weights.assign(std::size_t(size) * axis.taps, 0);
    const long long total = contributionTotal(source, size);
    std::vector<std::size_t> order;
    for (int i = 0; i < size; ++i) {
        contributions(source, size, i, c);
        const int first = std::min(int(c.front().pixel), source - axis.taps);
        axis.first[std::size_t(i)] = first;
        Weight* w = &axis.weights[std::size_t(i) * axis.taps];
        auto at = [&](std::size_t k) -> Weight& { return w[c[k].pixel - first]; };
        // Every weight rounded down, then the units still missing from the sum go one each to the
        // weights that lost the most: no weight is off by a unit or more, however many there are
        // (piling the whole shortfall on one weight tilts a steep shrink towards that pixel).
        std::int32_t sum = 0;
        order.clear();
        for (std::size_t k = 0; k < c.size(); ++k) {
            at(k) = Weight(c[k].share * weightOne / total);
            sum += at(k);
            order.push_back(k);
        }
        auto lost = [&](std::size_t k) { return c[k].share * weightOne % total; };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lost(a) > lost(b); });
        for (std::size_t k = 0; sum < weightOne; ++k, ++sum) ++at(order[k]);
    }
    return axis;
}

// The passes work on blocks of a fixed number of 16-bit or 8-bit values (64 pixels), each loop in
// a function of its own with restricted pointers: loops of a known length over memory that
// cannot overlap are what compilers turn into vector code without being told to.
constexpr int block = 256;

std::size_t paddedValues(int pixels) { return (std::size_t(pixels) * 4 + block - 1) / block * block; }

// A weight either per value (across a row: each output pixel has its own) or per row (down).
inline Weight weightAt(const Weight* w, int i) { return w[i]; }
inline Weight weightAt(Weight w, int) { return w; }
inline const Weight* offset(const Weight* w, std::size_t by) { return w + by; }
inline Weight offset(Weight w, std::size_t) { return w; }

template <class In, class W>
void weighFirst(const In* __restrict v, W w, std::uint32_t* __restrict acc) {
    for (int i = 0; i < block; ++i) acc[i] = std::uint32_t(v[i]) * weightAt(w, i);
}

template <class In, class W>
void weighMore(const In* __restrict v, W w, std::uint32_t* __restrict acc) {
    for (int i = 0; i < block; ++i) acc[i] += std::uint32_t(v[i]) * weightAt(w, i);
}

template <class Out>
void finish(const std::uint32_t* __restrict acc, std::uint32_t bias, int shift, Out* __restrict out) {
    for (int i = 0; i < block; ++i) out[i] = Out((acc[i] + bias) >> shift);
}

// Two taps, the usual case (enlarging, or shrinking by less than 2), in one go.
template <class In, class W, class Out>
void weighPair(const In* __restrict a, W wa, const In* __restrict b, W wb, std::uint32_t bias, int shift,
               Out* __restrict out) {
    for (int i = 0; i < block; ++i)
        out[i] = Out((bias + std::uint32_t(a[i]) * weightAt(wa, i) + std::uint32_t(b[i]) * weightAt(wb, i)) >> shift);
}

// One block of out = (bias + sum of values[k] * weights[k]) >> shift, from `begin` on in each.
template <class In, class W, class Out>
void combine(int taps, const In* const* values, const W* weights, std::size_t begin, std::uint32_t bias, int shift,
             Out* out) {
    if (taps == 2) {
        weighPair(values[0] + begin, offset(weights[0], begin), values[1] + begin, offset(weights[1], begin), bias,
                  shift, out);
        return;
    }
    std::uint32_t acc[block];
    weighFirst(values[0] + begin, offset(weights[0], begin), acc);
    for (int k = 1; k < taps; ++k) weighMore(values[k] + begin, offset(weights[k], begin), acc);
    finish(acc, bias, shift, out);
}

// Straight alpha to premultiplied, at the scale above: c * a for a colour, a * 255 for alpha.
void premultiply(const std::uint8_t* __restrict from, int pixels, std::uint16_t* __restrict to) {
    for (int p = 0; p < pixels; ++p, from += 4, to += 4) {
        const std::uint16_t a = from[3];
        to[0] = std::uint16_t(from[0] * a);
        to[1] = std::uint16_t(from[1] * a);
        to[2] = std::uint16_t(from[2] * a);
        to[3] = std::uint16_t(a * 255);
    }
}

// Premultiplied (scale 255 * 255) back to straight 8-bit alpha and colours, each rounded to the
// nearest: alpha = A / 255 and colour = 255 * P / A, that is floor((510 P + A) / 2A). A pixel whose
// alpha rounds to 0 is transparent black. A block of pixels that are all fully opaque, or all
// transparent, as most of a picture's are, goes the short way.
void unpremultiply(const std::uint16_t* __restrict from, std::uint8_t* __restrict to) {
    constexpr std::uint16_t full = 255 * 255;
    // A pixel's four values read as one 64-bit word, the colours masked out, so that the check
    // vectorises. No alpha exceeds full, so all of them have all of full's bits only when all are
    // full; and all round to 0 when none has a bit above 127.
    // (Read through memcpy: the web build's C++ library has no std::bit_cast.)
    using Values = std::array<std::uint16_t, 4>;
    auto word = [](const Values& v) {
        std::uint64_t w;
        std::memcpy(&w, v.data(), sizeof w);
        return w;
    };
    auto values = [](std::uint64_t w) {
        Values v;
        std::memcpy(v.data(), &w, sizeof w);
        return v;
    };
    const std::uint64_t colours = word(Values{0xffff, 0xffff, 0xffff, 0});
    std::uint64_t every = ~std::uint64_t(0), some = 0;
    for (int p = 0; p < block; p += 4) {
        std::uint64_t pixel;
        std::memcpy(&pixel, from + p, sizeof pixel);
        every &= pixel | colours;
        some |= pixel & ~colours;
    }
    const std::uint16_t all = values(every)[3], any = values(some)[3];
    if (any < 128) {
        std::memset(to, 0, block);
        return;
    }
    if (all == full) {
        // v / 255 rounded, exact for every v up to 255 * 255 and all in 16 bits.
        for (int i = 0; i < block; ++i) {
            const std::uint16_t v = std::uint16_t(from[i] + 128);
            to[i] = std::uint8_t(std::uint16_t(v + (v >> 8)) >> 8);
        }
        return;
    }
    for (int p = 0; p < block; p += 4) {
        const std::uint32_t alpha = from[p + 3];
        const std::uint32_t a = (2 * alpha + 255) / 510;
        if (a == 0) {
            std::memset(to + p, 0, 4);
            continue;
        }
        // The quotient's error in double is below 2^-40, and a quotient that is not a whole number
        // is at least 1 / 2A > 2^-18 below the next one: adding 2^-30 before truncating gives the
        // exact floor, with one division a pixel instead of three.
        const double reciprocal = 1.0 / double(2 * alpha);
        for (int c = 0; c < 3; ++c)
            to[p + c] = std::uint8_t(std::uint32_t(double(510 * std::uint32_t(from[p + c]) + alpha) * reciprocal + 0x1p-30));
        to[p + 3] = std::uint8_t(a);
    }
}

// An output row's values go out a block at a time; the row's last block, short of a whole one,
// is made in `spare` and only its part copied.
template <class Fill>
void eachBlock(std::size_t values, std::uint8_t* out, Fill fill) {
    std::size_t begin = 0;
    for (; begin + block <= values; begin += block) fill(begin, out + begin);
    if (begin < values) {
        std::uint8_t spare[block];
        fill(begin, spare);
        std::memcpy(out + begin, spare, values - begin);
    }
}

// Up to this many taps an axis goes the vector way: across, the pixels of each tap are gathered
// into a row of their own and the rows weighed together; down, a ring keeps the rows filtered
// across until the last output row that needs them. A steeper shrink goes pixel by pixel across
// and adds each row into a running sum down, so that neither its memory nor its work grows with
// its many taps times the padding of what may be a very narrow output.
constexpr int vectorTaps = 4;

struct Work {
    const Image* source = nullptr;
    int width = 0, height = 0;  // of the output
    std::uint8_t* rows = nullptr;
    std::ptrdiff_t pitch = 0;
    Axis across, down;
    std::size_t rowValues = 0;  // a row of output values, padded to whole blocks
    bool gatherAcross = false, ringDown = false;
    std::vector<Weight> acrossWeights;      // gathering: per tap, a padded row of each output value's weight
    std::vector<const Weight*> acrossTaps;  // the start of each tap's row in acrossWeights
};

Work makeWork(const Image& source, int width, int height, std::uint8_t* rows, std::ptrdiff_t pitch) {
    Work work;
    work.source = &source;
    work.width = width;
    work.height = height;
    work.rows = rows;
    work.pitch = pitch;
    work.across = makeAxis(source.width, width);
    work.down = makeAxis(source.height, height);
    work.rowValues = paddedValues(width);
    work.gatherAcross = work.across.taps <= vectorTaps;
    work.ringDown = work.down.taps <= vectorTaps;
    if (work.gatherAcross) {
        const int taps = work.across.taps;
        work.acrossWeights.assign(std::size_t(taps) * work.rowValues, 0);
        for (int k = 0; k < taps; ++k) {
            Weight* row = work.acrossWeights.data() + std::size_t(k) * work.rowValues;
            work.acrossTaps.push_back(row);
            for (int x = 0; x < width; ++x)
                std::fill_n(row + std::size_t(x) * 4, 4, work.across.weights[std::size_t(x) * taps + k]);
        }
    }
    return work;
}

// What one band of output rows works in, allocated before any band starts so that a band
// allocates nothing and may run on any thread. `In` is a source value: 8 bits for an opaque
// picture, 16 for a premultiplied one.
template <class In>
struct Band {
    std::vector<std::uint16_t> premultiplied;  // one source row, for a translucent source
    std::vector<In> gathered;                  // gathering: per tap, a padded row of the pixels it reads
    std::vector<const In*> gatheredRows;
    std::vector<std::uint16_t> filtered;       // the ring's down.taps rows filtered across, or one row
    std::vector<const std::uint16_t*> ringRows;  // the ring's rows in an output row's order
    std::vector<std::uint32_t> sums;            // no ring: an output row's running sums

    explicit Band(const Work& work) {
        if (!work.source->opaque) premultiplied.resize(std::size_t(work.source->width) * 4);
        if (work.gatherAcross) {
            gathered.resize(std::size_t(work.across.taps) * work.rowValues);
            for (int k = 0; k < work.across.taps; ++k)
                gatheredRows.push_back(gathered.data() + std::size_t(k) * work.rowValues);
        }
        if (work.ringDown) {
            filtered.resize(std::size_t(work.down.taps) * work.rowValues);
            ringRows.resize(std::size_t(work.down.taps));
        } else {
            filtered.resize(work.rowValues);
            sums.resize(work.rowValues);
        }
    }
};

// Source row y filtered across into `to`, a padded row of 16-bit values: opaque ones come in with
// 8 bits and leave with 8 more, premultiplied ones keep their scale.
template <class In>
void filterAcross(const Work& work, Band<In>& band, int y, std::uint16_t* to) {
    const Image& source = *work.source;
    const Axis& across = work.across;
    const int taps = across.taps, width = work.width;
    const In* row;
    if constexpr (sizeof(In) == 1) {
        row = source.at(0, y);
    } else {
        premultiply(source.at(0, y), source.width, band.premultiplied.data());
        row = band.premultiplied.data();
    }
    const int shift = sizeof(In) == 1 ? weightBits - opaqueShift : weightBits;
    const std::uint32_t bias = 1u << (shift - 1);
    if (work.gatherAcross) {
        In* gathered = band.gathered.data();
        for (int x = 0; x < width; ++x) {
            const In* from = row + std::size_t(across.first[std::size_t(x)]) * 4;
            for (int k = 0; k < taps; ++k)
                std::memcpy(gathered + std::size_t(k) * work.rowValues + std::size_t(x) * 4, from + k * 4, 4 * sizeof(In));
        }
        for (std::size_t begin = 0; begin < work.rowValues; begin += block)
            combine(taps, band.gatheredRows.data(), work.acrossTaps.data(), begin, bias, shift, to + begin);
        return;
    }
    const Weight* w = across.weights.data();
    for (int x = 0; x < width; ++x, w += taps, to += 4) {
        const In* from = row + std::size_t(across.first[std::size_t(x)]) * 4;
        std::uint32_t sum[4] = {bias, bias, bias, bias};
        for (int k = 0; k < taps; ++k, from += 4)
            for (int c = 0; c < 4; ++c) sum[c] += std::uint32_t(w[k]) * from[c];
        for (int c = 0; c < 4; ++c) to[c] = std::uint16_t(sum[c] >> shift);
    }
}

// The last step of an output row's block: the sums down to 8-bit straight alpha.
template <class In, class Sums>
void finishBlock(Sums sums, std::uint8_t* to) {
    if constexpr (sizeof(In) == 1) {
        constexpr int shift = weightBits + opaqueShift;
        sums(1u << (shift - 1), shift, to);
    } else {
        std::uint16_t premultiplied[block];
        sums(1u << (weightBits - 1), weightBits, premultiplied);
        unpremultiply(premultiplied, to);
    }
}

// Output rows [y0, y1) of the picture.
template <class In>
void runBand(const Work& work, int y0, int y1, Band<In>& band) {
    const int taps = work.down.taps;
    const std::size_t outValues = std::size_t(work.width) * 4;
    int next = work.down.first[std::size_t(y0)];
    for (int y = y0; y < y1; ++y) {
        const int first = work.down.first[std::size_t(y)];
        const Weight* weights = &work.down.weights[std::size_t(y) * taps];
        if (work.ringDown) {
            // Each source row the window needs is filtered across once: windows only move down, so
            // a row the ring lets go of is never needed again.
            for (next = std::max(next, first); next < first + taps; ++next)
                filterAcross(work, band, next, band.filtered.data() + std::size_t(next % taps) * work.rowValues);
            for (int k = 0; k < taps; ++k)
                band.ringRows[std::size_t(k)] = band.filtered.data() + std::size_t((first + k) % taps) * work.rowValues;
            eachBlock(outValues, work.rows + y * work.pitch, [&](std::size_t begin, std::uint8_t* to) {
                finishBlock<In>([&](std::uint32_t bias, int shift, auto* sums) {
                    combine(taps, band.ringRows.data(), weights, begin, bias, shift, sums);
                }, to);
            });
            continue;
        }
        // A steep shrink: each output row adds up its own source rows (of which only the one or two
        // on its edges are shared with a neighbour).
        bool started = false;
        for (int k = 0; k < taps; ++k) {
            if (weights[k] == 0) continue;
            filterAcross(work, band, first + k, band.filtered.data());
            for (std::size_t begin = 0; begin < work.rowValues; begin += block) {
                if (started)
                    weighMore(band.filtered.data() + begin, weights[k], band.sums.data() + begin);
                else
                    weighFirst(band.filtered.data() + begin, weights[k], band.sums.data() + begin);
            }
            started = true;
        }
        eachBlock(outValues, work.rows + y * work.pitch, [&](std::size_t begin, std::uint8_t* to) {
            finishBlock<In>([&](std::uint32_t bias, int shift, auto* sums) {
                finish(band.sums.data() + begin, bias, shift, sums);
            }, to);
        });
    }
}

// Below this many output pixels a picture is not worth handing to other threads.
constexpr std::size_t parallelPixels = 512 * 512;
// Bands of at least this many output rows, a few per thread so that uneven threads even out.
constexpr int bandRows = 32;
constexpr unsigned bandsPerThread = 3;

template <class In>
void run(const Work& work, DecodePool* pool) {
    const int height = work.height;
    std::size_t bands = 1;
    const unsigned threads = pool ? std::min(pool->maxThreads(), std::max(1u, std::thread::hardware_concurrency())) : 1;
    if (threads > 1 && std::size_t(work.width) * height >= parallelPixels)
        bands = std::clamp<std::size_t>(std::size_t(height) / bandRows, 1, std::size_t(threads) * bandsPerThread);
    std::vector<Band<In>> buffers;
    buffers.reserve(bands);
    for (std::size_t b = 0; b < bands; ++b) buffers.emplace_back(work);
    auto band = [&](std::size_t b) {
        runBand(work, int(std::size_t(height) * b / bands), int(std::size_t(height) * (b + 1) / bands), buffers[b]);
    };
    if (bands == 1)
        band(0);
    else
        pool->forEach(bands, band);
}

}  // namespace

void ImageResampler::resampleInto(const Image& source, int width, int height, std::uint8_t* rows, std::ptrdiff_t pitch,
                                  DecodePool* pool) {
    assert(!source.empty());
    assert(width >= 1 && height >= 1 && width <= maxSide && height <= maxSide);
    if (width == source.width && height == source.height) {
        for (int y = 0; y < height; ++y) std::memcpy(rows + y * pitch, source.at(0, y), std::size_t(width) * 4);
        return;
    }
    const Work work = makeWork(source, width, height, rows, pitch);
    if (source.opaque)
        run<std::uint8_t>(work, pool);
    else
        run<std::uint16_t>(work, pool);
}

Image ImageResampler::resampled(const Image& source, int width, int height, DecodePool* pool) {
    assert(!source.empty());
    if (width == source.width && height == source.height) return source;
    Image out;
    out.width = width;
    out.height = height;
    out.opaque = source.opaque;
    out.pixels.resize(std::size_t(width) * height * 4);
    resampleInto(source, width, height, out.pixels.data(), std::ptrdiff_t(width) * 4, pool);
    return out;
}

}  // namespace engine
