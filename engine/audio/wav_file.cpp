/*
 * Converts between WAV bytes and 16-bit samples, putting multi-byte numbers together from single
 * bytes so the host's byte order does not matter. Reading checks the header, then walks the chunks
 * from byte 12: a format chunk sets the channel count and rate, and the first data chunk after it
 * ends the walk with the samples. Input that cannot be used comes back as text in the variant.
 * Writing lays out a 44-byte header and then the samples.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace engine {

namespace {

// Does no bounds check, so the caller must know that four bytes remain. Each byte is widened to
// unsigned first, because 0x80 or more shifted by 24 would not fit an int.
std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The array has five elements because the literal ends in a zero, which is not compared.
bool tagAt(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
};

}  // namespace

std::variant<PcmSound, std::string> parseWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE"))
        return std::string("not a RIFF/WAVE file");
    std::optional<Format> format;
    std::size_t at = 12;
    // Chunks are padded to an even size; a chunk that runs past the end is cut to what is there.
    while (at + 8 <= bytes.size()) {
        const std::size_t size = readU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps `body` within the buffer, so this subtraction cannot wrap.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (tagAt(bytes, at, "fmt ")) {
            // The fields read below end at byte 16 of the chunk, the last being the bit depth at
            // offset 14.
            if (available < 16)
                return std::string("fmt chunk too short");
            const std::uint16_t encoding = readU16(bytes, body);
            const std::uint16_t channels = readU16(bytes, body + 2);
            const std::uint32_t rate = readU32(bytes, body + 4);
            const std::uint16_t bits = readU16(bytes, body + 14);
            // 0xFFFE is WAVE_FORMAT_EXTENSIBLE, which writers use for plain PCM too.
            if ((encoding != 1 && encoding != 0xFFFE) || bits != 16)
                return "not 16-bit PCM (format " + std::to_string(encoding) + ", " +
                       std::to_string(bits) + " bits)";
            if (channels != 1 && channels != 2)
                return std::to_string(channels) + " channels (mono or stereo only)";
            // Below 1 kHz nothing is a sound worth playing, and converting it up would take
            // more memory than the sound is worth.
            if (rate < 1000 || rate > 384000)
                return "sample rate " + std::to_string(rate);
            format = Format{channels, static_cast<int>(rate)};
        } else if (tagAt(bytes, at, "data")) {
            // The frame size depends on the channel count, so samples cannot be split up before
            // the format is known.
            if (!format)
                return std::string("data before fmt chunk");
            PcmSound sound;
            sound.sampleRate = format->sampleRate;
            sound.channels = format->channels;
            const std::size_t frameBytes = 2 * static_cast<std::size_t>(format->channels);
            // Dividing first drops a torn last frame: 7 stereo bytes give 7 / 4 * 2 = 2 samples.
            const std::size_t count = available / frameBytes * format->channels;
            sound.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                sound.samples[i] = static_cast<std::int16_t>(readU16(bytes, body + 2 * i));
            return sound;
        }
        // An odd chunk has a pad byte that its size leaves out, so a size of 5 advances by 6.
        at = body + size + (size & 1);
    }
    return std::string(format ? "no data chunk" : "no fmt chunk");
}

std::vector<std::uint8_t> wavBytes(const PcmSound& sound) {
    const auto dataSize = static_cast<std::uint32_t>(sound.samples.size() * 2);
    const auto channels = static_cast<std::uint16_t>(sound.channels);
    const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // Counts what follows this field: the other 36 header bytes and the data.
    putU32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, channels);
    putU32(out, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    putU32(out, rate * channels * 2);
    putU16(out, static_cast<std::uint16_t>(channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataSize);
    for (const std::int16_t s : sound.samples)
        putU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace engine
