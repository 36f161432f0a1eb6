#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_types.h"
#include "engine/assets/nrbf/nrbf_value.h"

namespace engine {

/// A member as a class record with types declares it.
struct NrbfMember {
    std::string name;
    NrbfTypeInfo type;
};

/// Appends MS-NRBF records and values to a byte buffer, little-endian, without checking that
/// they make a valid stream: the caller writes the records in the order the format wants (see
/// readNrbf). Member values that a record declares as Primitive are written with `primitive`,
/// every other value as a record of its own.
class NrbfWriter {
  public:
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

    // Raw values.
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void i32(std::int32_t value);
    void u64(std::uint64_t value);
    /// A LengthPrefixedString: the byte count as a 7-bit varint, then the bytes.
    void string(std::string_view value);
    /// The bytes of a value as a member declared with its primitive type holds it; a reference
    /// writes its id, null writes nothing.
    void primitive(const NrbfValue& value);

    // Records.
    void header(std::int32_t rootId, std::int32_t headerId = -1, std::int32_t majorVersion = 1,
                std::int32_t minorVersion = 0);
    void library(std::int32_t libraryId, std::string_view name);
    void classWithId(std::int32_t objectId, std::int32_t metadataId);
    void systemClassWithMembers(std::int32_t objectId, std::string_view className,
                                std::span<const std::string> memberNames);
    void classWithMembers(std::int32_t objectId, std::string_view className,
                          std::span<const std::string> memberNames, std::int32_t libraryId);
    void systemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                        std::span<const NrbfMember> members);
    void classWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                  std::span<const NrbfMember> members, std::int32_t libraryId);
    void objectString(std::int32_t objectId, std::string_view value);
    /// `lowerBounds` is written only for the offset shapes.
    void binaryArray(std::int32_t objectId, NrbfArrayShape shape,
                     std::span<const std::int32_t> lengths,
                     std::span<const std::int32_t> lowerBounds, const NrbfTypeInfo& elementType);
    /// MemberPrimitiveTyped: the value's type, then its bytes.
    void memberPrimitiveTyped(const NrbfValue& value);
    void memberReference(std::int32_t objectId);
    void objectNull();
    void objectNullMultiple256(std::uint8_t count);
    void objectNullMultiple(std::int32_t count);
    /// `count` nulls as the formatter writes them: nothing for 0, ObjectNull for 1,
    /// ObjectNullMultiple256 below 256, ObjectNullMultiple from there on.
    void nullRun(std::int32_t count);
    void arraySinglePrimitive(std::int32_t objectId, std::int32_t length, NrbfPrimitive type);
    void arraySingleObject(std::int32_t objectId, std::int32_t length);
    void arraySingleString(std::int32_t objectId, std::int32_t length);
    void messageEnd();

  private:
    void record(NrbfRecordType type) { u8(static_cast<std::uint8_t>(type)); }
    void classInfo(std::int32_t objectId, std::string_view className,
                   std::span<const std::string> memberNames);
    void memberTypes(std::span<const NrbfMember> members);
    void typeInfo(const NrbfTypeInfo& type);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
