#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// The first byte of every record of an MS-NRBF stream.
enum class NrbfRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

/// How a member or an array element is typed (BinaryTypeEnumeration).
enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// The primitive types (PrimitiveTypeEnumeration); 4 is unused by the format.
enum class NrbfPrimitive : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// The shape of a BinaryArray (BinaryArrayTypeEnumeration); the offset forms carry lower bounds.
enum class NrbfArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// "ClassWithId", "MessageEnd", ...; empty for a value outside the enumeration.
std::string_view toString(NrbfRecordType type);
/// "Primitive", "SystemClass", ...; empty for a value outside the enumeration.
std::string_view toString(NrbfBinaryType type);
/// "Int32", "Single", ...; empty for a value outside the enumeration.
std::string_view toString(NrbfPrimitive type);
/// "Single", "RectangularOffset", ...; empty for a value outside the enumeration.
std::string_view toString(NrbfArrayShape shape);

/// Whether the byte names a defined primitive type.
bool isNrbfPrimitive(std::uint8_t code);
/// Whether the shape carries lower bounds after its lengths.
bool hasLowerBounds(NrbfArrayShape shape);

}  // namespace engine
