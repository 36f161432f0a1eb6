/*
 * Serializes MS-NRBF records by appending them to one byte vector, so the order of calls is the
 * order of the stream. A record method writes its record type and then its fields through a few
 * small helpers for integers, strings and type descriptions. Class and array methods write only
 * the description; the caller adds the member or element values afterwards, either bare through
 * primitive or as records of their own. A stream starts with header and finishes with messageEnd.
 */
#include "engine/assets/nrbf/nrbf_writer.h"

#include <bit>
#include <type_traits>
#include <variant>

namespace engine {

namespace {

// Copies the value's bits into an unsigned integer of the same width, so floats keep their exact
// pattern, then emits the lowest byte first whatever the host's byte order. The int32_t 258
// becomes 02 01 00 00. A type whose size isn't 1, 2, 4 or 8 fails to compile at the bit_cast.
template <typename T>
void appendLittleEndian(std::vector<std::uint8_t>& out, T value) {
    using Bits = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    const auto bits = std::bit_cast<Bits>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Writes one code point as one to four bytes with no length before it, since the lead byte tells
// how many follow. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::vector<std::uint8_t>& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<std::uint8_t>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (code >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xE0 | (code >> 12)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xF0 | (code >> 18)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

void NrbfWriter::i32(std::int32_t value) {
    appendLittleEndian(bytes_, value);
}

void NrbfWriter::u64(std::uint64_t value) {
    appendLittleEndian(bytes_, value);
}

// The prefix counts bytes, not characters, seven bits at a time with the low group first. A length
// of 300 gives AC 02. The loop tests at its end so that an empty string still writes its single
// zero byte.
void NrbfWriter::string(std::string_view value) {
    auto length = static_cast<std::uint32_t>(value.size());
    do {
        std::uint8_t byte = length & 0x7F;
        length >>= 7;
        // The high bit says another length byte follows, so it can be set only after the shift
        // shows what is left.
        if (length != 0)
            byte |= 0x80;
        u8(byte);
    } while (length != 0);
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

// Writes the bare value with no type code, so the reader must already know the type from the
// member types, the array record or the code that memberPrimitiveTyped puts in front.
void NrbfWriter::primitive(const NrbfValue& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Null adds no bytes here; a null member or element is written with objectNull or
            // nullRun.
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                u8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, char32_t>) {
                appendUtf8(bytes_, v);
            } else if constexpr (std::is_same_v<T, NrbfDecimal>) {
                string(v.text);
            } else if constexpr (std::is_same_v<T, NrbfTimeSpan>) {
                appendLittleEndian(bytes_, v.ticks);
            } else if constexpr (std::is_same_v<T, NrbfDateTime>) {
                appendLittleEndian(bytes_, v.raw);
            } else if constexpr (std::is_same_v<T, std::string>) {
                string(v);
            } else if constexpr (std::is_same_v<T, NrbfRef>) {
                // Only the id goes out, without the record type that memberReference adds; index
                // has meaning only inside a graph.
                i32(v.id);
            } else {
                // Integers, float and double end up here. A new struct alternative needs a branch
                // of its own above.
                appendLittleEndian(bytes_, v);
            }
        },
        value);
}

void NrbfWriter::header(std::int32_t rootId, std::int32_t headerId, std::int32_t majorVersion,
                        std::int32_t minorVersion) {
    record(NrbfRecordType::SerializedStreamHeader);
    i32(rootId);
    i32(headerId);
    i32(majorVersion);
    i32(minorVersion);
}

// Class records and Class type descriptions refer to this library by the id given here.
void NrbfWriter::library(std::int32_t libraryId, std::string_view name) {
    record(NrbfRecordType::BinaryLibrary);
    i32(libraryId);
    string(name);
}

// Reuses the names and types of the class record that metadataId points to, so only the member
// values have to follow.
void NrbfWriter::classWithId(std::int32_t objectId, std::int32_t metadataId) {
    record(NrbfRecordType::ClassWithId);
    i32(objectId);
    i32(metadataId);
}

// Common part of the four class records that carry names. It writes no record type, so the caller
// does that first and adds types or a library id afterwards.
void NrbfWriter::classInfo(std::int32_t objectId, std::string_view className,
                           std::span<const std::string> memberNames) {
    i32(objectId);
    string(className);
    i32(static_cast<std::int32_t>(memberNames.size()));
    for (const auto& name : memberNames)
        string(name);
}

// Writes what the binary type byte leaves open: a primitive code, or a class name with a library
// id for non-system classes. The other binary types are complete in themselves and add nothing.
void NrbfWriter::typeInfo(const NrbfTypeInfo& type) {
    switch (type.binaryType) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            u8(static_cast<std::uint8_t>(type.primitive));
            break;
        case NrbfBinaryType::SystemClass:
            string(type.className);
            break;
        case NrbfBinaryType::Class:
            string(type.className);
            i32(type.libraryId);
            break;
        default:
            break;
    }
}

// Two passes, because the format puts all binary type bytes before the first extra description. An
// Int32 member followed by a String member gives 00 01 and then 08; interleaving them would
// misalign the reader.
void NrbfWriter::memberTypes(std::span<const NrbfMember> members) {
    for (const auto& member : members)
        u8(static_cast<std::uint8_t>(member.type.binaryType));
    for (const auto& member : members)
        typeInfo(member.type);
}

void NrbfWriter::systemClassWithMembers(std::int32_t objectId, std::string_view className,
                                        std::span<const std::string> memberNames) {
    record(NrbfRecordType::SystemClassWithMembers);
    classInfo(objectId, className, memberNames);
}

void NrbfWriter::classWithMembers(std::int32_t objectId, std::string_view className,
                                  std::span<const std::string> memberNames,
                                  std::int32_t libraryId) {
    record(NrbfRecordType::ClassWithMembers);
    classInfo(objectId, className, memberNames);
    i32(libraryId);
}

void NrbfWriter::systemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                                std::span<const NrbfMember> members) {
    record(NrbfRecordType::SystemClassWithMembersAndTypes);
    // classInfo wants a span of strings, so the names are copied in member order, which keeps them
    // matched by position with the types.
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.name);
    classInfo(objectId, className, names);
    memberTypes(members);
}

void NrbfWriter::classWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                          std::span<const NrbfMember> members,
                                          std::int32_t libraryId) {
    record(NrbfRecordType::ClassWithMembersAndTypes);
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.name);
    classInfo(objectId, className, names);
    memberTypes(members);
    // The library id comes last, after the type descriptions.
    i32(libraryId);
}

void NrbfWriter::objectString(std::int32_t objectId, std::string_view value) {
    record(NrbfRecordType::BinaryObjectString);
    i32(objectId);
    string(value);
}

// The rank is taken from the number of lengths. For a 2 by 3 Rectangular array of Int32, the
// fields after the id are shape 2, rank 2, lengths 2 and 3, binary type 0 and primitive code 8.
void NrbfWriter::binaryArray(std::int32_t objectId, NrbfArrayShape shape,
                             std::span<const std::int32_t> lengths,
                             std::span<const std::int32_t> lowerBounds,
                             const NrbfTypeInfo& elementType) {
    record(NrbfRecordType::BinaryArray);
    i32(objectId);
    u8(static_cast<std::uint8_t>(shape));
    i32(static_cast<std::int32_t>(lengths.size()));
    for (const auto length : lengths)
        i32(length);
    // Bounds passed with a shape that has none are ignored; an offset shape needs one bound per
    // length.
    if (hasLowerBounds(shape)) {
        for (const auto bound : lowerBounds)
            i32(bound);
    }
    u8(static_cast<std::uint8_t>(elementType.binaryType));
    typeInfo(elementType);
}

void NrbfWriter::memberPrimitiveTyped(const NrbfValue& value) {
    record(NrbfRecordType::MemberPrimitiveTyped);
    // A null value has no primitive type, so it is written as code 17 with no bytes after it.
    u8(static_cast<std::uint8_t>(primitiveTypeOf(value).value_or(NrbfPrimitive::Null)));
    primitive(value);
}

void NrbfWriter::memberReference(std::int32_t objectId) {
    record(NrbfRecordType::MemberReference);
    i32(objectId);
}

void NrbfWriter::objectNull() {
    record(NrbfRecordType::ObjectNull);
}

void NrbfWriter::objectNullMultiple256(std::uint8_t count) {
    record(NrbfRecordType::ObjectNullMultiple256);
    u8(count);
}

void NrbfWriter::objectNullMultiple(std::int32_t count) {
    record(NrbfRecordType::ObjectNullMultiple);
    i32(count);
}

// Picks the shortest record for the run: one null takes ObjectNull, 2 to 255 fit a one-byte count,
// and 256 or more need the four-byte count. Zero or a negative count writes nothing.
void NrbfWriter::nullRun(std::int32_t count) {
    if (count == 1)
        objectNull();
    else if (count > 1 && count < 256)
        objectNullMultiple256(static_cast<std::uint8_t>(count));
    else if (count >= 256)
        objectNullMultiple(count);
}

// The type code appears once here, so the elements follow as bare primitive values, exactly length
// of them.
void NrbfWriter::arraySinglePrimitive(std::int32_t objectId, std::int32_t length,
                                      NrbfPrimitive type) {
    record(NrbfRecordType::ArraySinglePrimitive);
    i32(objectId);
    i32(length);
    u8(static_cast<std::uint8_t>(type));
}

// No element type is stored; the elements follow as records, and one null run can fill several
// places.
void NrbfWriter::arraySingleObject(std::int32_t objectId, std::int32_t length) {
    record(NrbfRecordType::ArraySingleObject);
    i32(objectId);
    i32(length);
}

void NrbfWriter::arraySingleString(std::int32_t objectId, std::int32_t length) {
    record(NrbfRecordType::ArraySingleString);
    i32(objectId);
    i32(length);
}

// readNrbf stops at this record, so anything appended later is ignored.
void NrbfWriter::messageEnd() {
    record(NrbfRecordType::MessageEnd);
}

}  // namespace engine
