#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace table_test {

/// Appends raw little-endian fields, independently of the engine's writer, so a test can spell
/// out the bytes the .NET BinaryFormatter writes.
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& u8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& f32(float v) { return i32(std::bit_cast<std::int32_t>(v)); }
    Bytes& lps(std::string_view s) {
        std::size_t n = s.size();
        do {
            u8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
};

}  // namespace table_test
