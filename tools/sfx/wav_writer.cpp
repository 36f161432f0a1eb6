/*
 * Builds a whole WAV file in memory as a byte string, then writes such a string to disk. Encoding
 * and writing are separate, so the bytes can be had without touching a file.
 */
#include "tools/sfx/wav_writer.h"

#include <fstream>
#include <stdexcept>

#include "tools/sfx/sample_format.h"

namespace sfx {
namespace {

// Appends the lowest `bytes` bytes of `value`, least significant first: 0x1234 in two bytes
// becomes 34 then 12.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

std::string encodeWav(const std::vector<std::int16_t>& samples) {
    constexpr std::uint32_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the first 8 bytes of the file: 100 samples make 200 data bytes, 236
    // here and 244 in all.
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    putLittleEndian(out, 16, 4);  // the plain PCM form of the format chunk
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, kChannels, 2);
    putLittleEndian(out, kSampleRate, 4);
    putLittleEndian(out, kSampleRate * kBlockAlign, 4);
    putLittleEndian(out, kBlockAlign, 2);
    putLittleEndian(out, kBitsPerSample, 2);
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    for (std::int16_t s : samples)
        putLittleEndian(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

void writeBytes(const std::string& bytes, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here, because writing to an unopened stream sets its failure state.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace sfx
