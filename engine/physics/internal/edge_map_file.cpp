#include "engine/physics/internal/edge_map_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <LinearMath/btScalar.h>

namespace engine {

namespace {

constexpr std::array<char, 4> kMagic{'H', 'R', 'T', 'E'};
constexpr std::uint32_t kFormatVersion = 1;
/// magic, format, Bullet version, scalar size, key (8 + 8 + 4 + 4), six parameters, entry count.
constexpr std::size_t kHeaderSize = 4 + 4 + 4 + 4 + 24 + 6 * 4 + 4;
/// A run of consecutive triangles: first and length.
constexpr std::size_t kRunSize = 8;
/// flags and three angles.
constexpr std::size_t kValueSize = 16;
constexpr std::size_t kSealSize = 8;
/// Every flag btTriangleInfo defines (the three convex and the three swap bits).
constexpr int kKnownFlags = 63;

std::uint32_t floatBits(btScalar value) {
    static_assert(sizeof(btScalar) == 4, "baked edge maps hold single-precision Bullet values");
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

btScalar bitsFloat(std::uint32_t bits) {
    btScalar value;
    std::memcpy(&value, &bits, 4);
    return value;
}

/// The parameters in file order; a map computed with other values would hold other entries.
std::array<btScalar, 6> parameters(const btTriangleInfoMap& map) {
    return {map.m_convexEpsilon,         map.m_planarEpsilon,         map.m_equalVertexThreshold,
            map.m_edgeDistanceThreshold, map.m_maxEdgeAngleThreshold, map.m_zeroAreaThreshold};
}

/// An entry's value as its bits: a road's thousands of entries hold a handful of these.
using ValueBits = std::array<std::uint32_t, 4>;

ValueBits valueBits(const btTriangleInfo& info) {
    return {static_cast<std::uint32_t>(info.m_flags), floatBits(info.m_edgeV0V1Angle),
            floatBits(info.m_edgeV1V2Angle), floatBits(info.m_edgeV2V0Angle)};
}

/// Bytes per value index: the fewest that hold `values` of them.
std::size_t indexWidth(std::uint64_t values) {
    return values <= 0x100 ? 1 : values <= 0x10000 ? 2 : 4;
}

class Writer {
  public:
    void uint(std::uint64_t v, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void u32(std::uint32_t v) { uint(v, 4); }
    void u64(std::uint64_t v) { uint(v, 8); }
    void bytes(const char* data, std::size_t size) { out_.append(data, size); }
    std::string& text() { return out_; }

  private:
    std::string out_;
};

/// Reads forward; a read past the end gives 0 and leaves the reader failed.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t uint(std::size_t width) {
        if (bytes_.size() - at_ < width) {
            failed_ = true;
            at_ = bytes_.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += width;
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(uint(4)); }
    std::uint64_t u64() { return uint(8); }
    bool magic() {
        if (bytes_.size() < 4)
            return false;
        at_ = 4;
        return bytes_.substr(0, 4) == std::string_view(kMagic.data(), 4);
    }
    bool failed() const { return failed_; }
    std::size_t remaining() const { return bytes_.size() - at_; }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

std::uint32_t bulletVersion() {
    return static_cast<std::uint32_t>(btGetVersion());
}

}  // namespace

std::string edgeMapFileName(const TriangleKey& key) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "Physics/";
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(kDigits[(key.hash >> shift) & 0xf]);
    return name;
}

std::string encodeEdgeMap(const TriangleKey& key, const btTriangleInfoMap& map) {
    // The entries' keys as runs of consecutive triangles (a road's map is one run), their values
    // as indices into a table of the distinct ones.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    std::vector<ValueBits> values;
    std::map<ValueBits, std::uint32_t> valueIndex;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < map.size(); ++i) {
        const auto triangle = static_cast<std::uint32_t>(map.getKeyAtIndex(i).getUid1());
        if (!runs.empty() && runs.back().first + runs.back().second == triangle)
            ++runs.back().second;
        else
            runs.emplace_back(triangle, 1);
        const ValueBits bits = valueBits(*map.getAtIndex(i));
        const auto [at, added] =
            valueIndex.emplace(bits, static_cast<std::uint32_t>(values.size()));
        if (added)
            values.push_back(bits);
        indices.push_back(at->second);
    }

    Writer w;
    w.bytes(kMagic.data(), kMagic.size());
    w.u32(kFormatVersion);
    w.u32(bulletVersion());
    w.u32(sizeof(btScalar));
    w.u64(key.hash);
    w.u64(key.checksum);
    w.u32(key.vertexFloats);
    w.u32(key.indices);
    for (btScalar p : parameters(map))
        w.u32(floatBits(p));
    w.u32(static_cast<std::uint32_t>(map.size()));
    w.u32(static_cast<std::uint32_t>(runs.size()));
    for (const auto& [first, length] : runs) {
        w.u32(first);
        w.u32(length);
    }
    w.u32(static_cast<std::uint32_t>(values.size()));
    for (const ValueBits& v : values)
        for (std::uint32_t word : v)
            w.u32(word);
    const std::size_t width = indexWidth(values.size());
    for (std::uint32_t index : indices)
        w.uint(index, width);
    w.u64(checksumBytes(w.text().data(), w.text().size()));
    return std::move(w.text());
}

std::unique_ptr<btTriangleInfoMap> decodeEdgeMap(std::string_view bytes, const TriangleKey& key) {
    // The seal first: whatever follows reads bytes known to be the ones written.
    if (bytes.size() < kHeaderSize + kSealSize)
        return nullptr;
    const std::string_view body = bytes.substr(0, bytes.size() - kSealSize);
    if (Reader(bytes.substr(body.size())).u64() != checksumBytes(body.data(), body.size()))
        return nullptr;
    Reader r(body);
    if (!r.magic() || r.u32() != kFormatVersion || r.u32() != bulletVersion() ||
        r.u32() != sizeof(btScalar))
        return nullptr;
    TriangleKey stored;
    stored.hash = r.u64();
    stored.checksum = r.u64();
    stored.vertexFloats = r.u32();
    stored.indices = r.u32();
    if (!(stored == key))
        return nullptr;
    auto map = std::make_unique<btTriangleInfoMap>();
    for (btScalar p : parameters(*map))
        if (r.u32() != floatBits(p))
            return nullptr;

    // Every count is checked against what the rest of the file can hold before anything is
    // allocated for it; one entry at most per triangle.
    const std::uint64_t triangles = key.indices / 3;
    const std::uint64_t count = r.u32();
    const std::uint64_t runCount = r.u32();
    if (count > triangles || runCount > count || runCount * kRunSize > body.size())
        return nullptr;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    runs.reserve(runCount);
    std::uint64_t inRuns = 0;
    for (std::uint64_t i = 0; i < runCount; ++i) {
        const std::uint64_t first = r.u32();
        const std::uint64_t length = r.u32();
        if (length == 0 || first + length > triangles)
            return nullptr;
        inRuns += length;
        runs.emplace_back(first, length);
    }
    const std::uint64_t valueCount = r.u32();
    if (r.failed() || inRuns != count || valueCount > count ||
        valueCount * kValueSize > body.size())
        return nullptr;
    std::vector<btTriangleInfo> values(valueCount);
    for (btTriangleInfo& info : values) {
        info.m_flags = static_cast<int>(r.u32());
        info.m_edgeV0V1Angle = bitsFloat(r.u32());
        info.m_edgeV1V2Angle = bitsFloat(r.u32());
        info.m_edgeV2V0Angle = bitsFloat(r.u32());
        if ((info.m_flags & ~kKnownFlags) != 0)
            return nullptr;
    }
    const std::size_t width = indexWidth(valueCount);
    if (r.failed() || r.remaining() != count * width)
        return nullptr;
    for (const auto& [first, length] : runs) {
        for (std::uint64_t t = first; t < first + length; ++t) {
            const std::uint64_t index = r.uint(width);
            const btHashInt hashKey(static_cast<int>(t));
            // A single-part mesh's keys are its triangles' indices; a key twice is no map
            // Bullet makes.
            if (r.failed() || index >= valueCount || map->find(hashKey))
                return nullptr;
            map->insert(hashKey, values[index]);
        }
    }
    return map;
}

}  // namespace engine
