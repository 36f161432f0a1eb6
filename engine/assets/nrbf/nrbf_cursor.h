#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Little-endian reads from a byte span, each checked against the bytes that remain. A read that
/// does not fit throws NrbfError at its own offset and leaves the cursor where it was. `what`
/// names the field in the message: `offset 0x10: object id (4 bytes) runs past the end (2 bytes
/// left)`.
class NrbfCursor {
  public:
    explicit NrbfCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return bytes_.size() - offset_; }

    std::uint8_t readU8(std::string_view what);
    std::int8_t readI8(std::string_view what);
    std::uint16_t readU16(std::string_view what);
    std::int16_t readI16(std::string_view what);
    std::uint32_t readU32(std::string_view what);
    std::int32_t readI32(std::string_view what);
    std::uint64_t readU64(std::string_view what);
    std::int64_t readI64(std::string_view what);
    float readF32(std::string_view what);
    double readF64(std::string_view what);
    /// One UTF-8 encoded character (1 to 4 bytes), as a code point.
    char32_t readUtf8Char(std::string_view what);
    /// A LengthPrefixedString: a 7-bit varint length (at most 5 bytes, at most 2^31 - 1), then
    /// that many bytes, returned as they are.
    std::string readString(std::string_view what);
    /// Reads `count` bytes without looking at them.
    std::span<const std::uint8_t> readBytes(std::size_t count, std::string_view what);

    /// Throws (at offset `at`, where the count was read) unless `count` items of at least one
    /// byte each fit in what remains; for checking a count before allocating room for it.
    void requireItems(std::size_t at, std::uint64_t count, std::string_view what) const;

  private:
    const std::uint8_t* take(std::size_t size, std::string_view what);

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace engine
