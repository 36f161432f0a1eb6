#include "engine/gl/parallel_deflate.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <thread>

namespace engine {

namespace {

// Below a megabyte a part costs about as much to start as it saves; four parts take a
// 1080 x 1920 frame from a fifth of the run to a few milliseconds where the cores are free.
constexpr std::size_t kMinPartBytes = std::size_t{1} << 20;
constexpr unsigned kMaxParts = 4;

struct Part {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    bool last = false;
    std::vector<std::uint8_t> deflated;
    uLong adler = 0;
    bool ok = false;
};

/// Raw deflate of one part: ended for good when it is the last, else flushed to a byte boundary
/// so the next part's blocks can follow it.
void deflatePart(Part& part, int level) {
    part.adler = adler32(adler32(0, nullptr, 0), part.data, static_cast<uInt>(part.length));
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    // The bound covers a finished stream; a flush instead of the finish adds a few bytes.
    part.deflated.resize(deflateBound(&stream, static_cast<uLong>(part.length)) + 64);
    stream.next_in = const_cast<Bytef*>(part.data);
    stream.avail_in = static_cast<uInt>(part.length);
    stream.next_out = part.deflated.data();
    stream.avail_out = static_cast<uInt>(part.deflated.size());
    const int status = deflate(&stream, part.last ? Z_FINISH : Z_SYNC_FLUSH);
    part.ok = (part.last ? status == Z_STREAM_END : status == Z_OK) && stream.avail_in == 0;
    part.deflated.resize(part.deflated.size() - stream.avail_out);
    deflateEnd(&stream);
}

/// The cores this process may run on: on one core the parts only take turns, and cost more than
/// the one stream.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<std::uint8_t> deflateWhole(const std::uint8_t* data, std::size_t length, int level) {
    uLongf size = compressBound(static_cast<uLong>(length));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data, static_cast<uLong>(length), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

}  // namespace

std::vector<std::uint8_t> deflateInParts(const std::uint8_t* data, std::size_t length, int level) {
    if (length > std::numeric_limits<uInt>::max())
        return {};
    const unsigned cores = usableCores();
    const std::size_t partCount =
        std::min<std::size_t>({kMaxParts, cores, std::max<std::size_t>(1, length / kMinPartBytes)});
    if (partCount < 2)
        return deflateWhole(data, length, level);

    std::vector<Part> parts(partCount);
    const std::size_t step = length / partCount;
    for (std::size_t i = 0; i < partCount; ++i) {
        parts[i].data = data + i * step;
        parts[i].length = i + 1 == partCount ? length - i * step : step;
        parts[i].last = i + 1 == partCount;
    }
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < partCount; ++i) {
        try {
            helpers.emplace_back(deflatePart, std::ref(parts[i]), level);
        } catch (const std::exception&) {
            // No thread to be had: this one does the part itself.
            deflatePart(parts[i], level);
        }
    }
    deflatePart(parts[0], level);
    for (std::thread& helper : helpers)
        helper.join();

    // A zlib header (deflate, 32 KB window, "fast" level, checked), the parts, the checksum.
    std::vector<std::uint8_t> out = {0x78, 0x5E};
    uLong adler = adler32(0, nullptr, 0);
    for (const Part& part : parts) {
        if (!part.ok)
            return {};
        out.insert(out.end(), part.deflated.begin(), part.deflated.end());
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
    return out;
}

}  // namespace engine
