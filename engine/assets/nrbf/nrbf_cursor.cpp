/*
 * Decodes integers, floats, characters and strings from a byte span, moving one shared offset
 * forward as it goes. Fixed-size reads pass through take, which checks the room and advances, and
 * loadLittleEndian then builds the value. Characters and strings have a length that is known only
 * after their first bytes, so those two reads step through the span themselves, remember where
 * they started and put the offset back before they throw.
 */
#include "engine/assets/nrbf/nrbf_cursor.h"

#include <bit>
#include <cstdio>

#include "engine/assets/nrbf/nrbf_error.h"

namespace engine {

namespace {

std::string bytesLeft(std::size_t left) {
    return std::to_string(left) + (left == 1 ? " byte left" : " bytes left");
}

// Shifts bytes into place instead of copying memory, so neither the host's byte order nor the
// alignment of `p` matters: 10 27 00 00 read as a 32-bit integer gives 0x2710, which is 10000. The
// caller must already have checked that sizeof(T) bytes are there.
template <typename T>
T loadLittleEndian(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= std::uint64_t{p[i]} << (8 * i);
    // bit_cast needs a source as wide as its target, so the 64-bit sum is first narrowed to the
    // unsigned type of T's size. Signed and floating types then keep the exact bit pattern.
    if constexpr (sizeof(T) == 1)
        return std::bit_cast<T>(static_cast<std::uint8_t>(value));
    else if constexpr (sizeof(T) == 2)
        return std::bit_cast<T>(static_cast<std::uint16_t>(value));
    else if constexpr (sizeof(T) == 4)
        return std::bit_cast<T>(static_cast<std::uint32_t>(value));
    else
        return std::bit_cast<T>(value);
}

}  // namespace

// Compares `size` with what remains rather than adding it to the offset, so a huge size cannot
// wrap around. The throw comes before the offset moves, which keeps the cursor in place for the
// fixed-size reads.
const std::uint8_t* NrbfCursor::take(std::size_t size, std::string_view what) {
    if (size > remaining()) {
        throw NrbfError(offset_, std::string(what) + " (" + std::to_string(size) +
                                     (size == 1 ? " byte" : " bytes") + ") runs past the end (" +
                                     bytesLeft(remaining()) + ")");
    }
    const std::uint8_t* p = bytes_.data() + offset_;
    offset_ += size;
    return p;
}

std::uint8_t NrbfCursor::readU8(std::string_view what) {
    return *take(1, what);
}

std::int8_t NrbfCursor::readI8(std::string_view what) {
    return loadLittleEndian<std::int8_t>(take(1, what));
}

std::uint16_t NrbfCursor::readU16(std::string_view what) {
    return loadLittleEndian<std::uint16_t>(take(2, what));
}

std::int16_t NrbfCursor::readI16(std::string_view what) {
    return loadLittleEndian<std::int16_t>(take(2, what));
}

std::uint32_t NrbfCursor::readU32(std::string_view what) {
    return loadLittleEndian<std::uint32_t>(take(4, what));
}

std::int32_t NrbfCursor::readI32(std::string_view what) {
    return loadLittleEndian<std::int32_t>(take(4, what));
}

std::uint64_t NrbfCursor::readU64(std::string_view what) {
    return loadLittleEndian<std::uint64_t>(take(8, what));
}

std::int64_t NrbfCursor::readI64(std::string_view what) {
    return loadLittleEndian<std::int64_t>(take(8, what));
}

float NrbfCursor::readF32(std::string_view what) {
    return loadLittleEndian<float>(take(4, what));
}

double NrbfCursor::readF64(std::string_view what) {
    return loadLittleEndian<double>(take(8, what));
}

char32_t NrbfCursor::readUtf8Char(std::string_view what) {
    const std::size_t start = offset_;
    const std::uint8_t lead = readU8(what);
    if (lead < 0x80)
        return lead;
    std::size_t extra = 0;
    char32_t code = 0;
    // The high bits of the lead byte tell how many bytes follow, and the mask keeps its payload:
    // 0xE2 has the form 1110xxxx, so two more follow and the code starts as 0x02.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        offset_ = start;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", lead);
        throw NrbfError(start, std::string(what) + " starts with byte " + hex +
                                   ", which begins no UTF-8 character");
    }
    if (extra > remaining()) {
        // Counted from the lead byte, because the size in the message includes it too.
        const std::size_t left = bytes_.size() - start;
        offset_ = start;
        throw NrbfError(start, std::string(what) + " (" + std::to_string(extra + 1) +
                                   " bytes of UTF-8) runs past the end (" + bytesLeft(left) + ")");
    }
    // Each further byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    for (std::size_t i = 0; i < extra; ++i) {
        const std::uint8_t next = bytes_[offset_ + i];
        if ((next & 0xC0) != 0x80) {
            offset_ = start;
            throw NrbfError(start, std::string(what) + " is not valid UTF-8");
        }
        code = (code << 6) | (next & 0x3F);
    }
    offset_ += extra;
    return code;
}

std::string NrbfCursor::readString(std::string_view what) {
    const std::size_t start = offset_;
    std::uint64_t length = 0;
    // Seven bits per byte, lowest group first, with the high bit set while more follow: AC 02
    // gives 0x2C + (2 << 7) = 300. The check on `i` refuses a sixth byte before reading it.
    for (int i = 0;; ++i) {
        if (i == 5) {
            offset_ = start;
            throw NrbfError(start, std::string(what) + " length prefix is longer than 5 bytes");
        }
        if (remaining() == 0) {
            offset_ = start;
            throw NrbfError(start, std::string(what) + " length prefix runs past the end (" +
                                       bytesLeft(bytes_.size() - start) + ")");
        }
        const std::uint8_t byte = bytes_[offset_++];
        length |= std::uint64_t{byte & 0x7Fu} << (7 * i);
        if ((byte & 0x80) == 0)
            break;
    }
    // Five groups can carry 35 bits, so the length is gathered in 64 bits and held to the 31-bit
    // range here.
    if (length > 0x7FFFFFFF) {
        offset_ = start;
        throw NrbfError(start, std::string(what) + " length " + std::to_string(length) +
                                   " is larger than 2147483647");
    }
    if (length > remaining()) {
        // Taken before the rewind, so it counts only the bytes after the prefix.
        const std::size_t left = remaining();
        offset_ = start;
        throw NrbfError(start, std::string(what) + " length " + std::to_string(length) +
                                   " runs past the end (" + bytesLeft(left) + ")");
    }
    const char* p = reinterpret_cast<const char*>(bytes_.data() + offset_);
    offset_ += static_cast<std::size_t>(length);
    return std::string(p, static_cast<std::size_t>(length));
}

// The span points into the cursor's own input and is valid only as long as that buffer is.
std::span<const std::uint8_t> NrbfCursor::readBytes(std::size_t count, std::string_view what) {
    const std::uint8_t* p = take(count, what);
    return {p, count};
}

void NrbfCursor::requireItems(std::size_t at, std::uint64_t count, std::string_view what) const {
    if (count > remaining()) {
        throw NrbfError(at, std::string(what) + " " + std::to_string(count) +
                                " runs past the end (" + bytesLeft(remaining()) + ")");
    }
}

}  // namespace engine
