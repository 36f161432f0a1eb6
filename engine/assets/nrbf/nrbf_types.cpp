/*
 * Turns the one-byte codes of an MS-NRBF stream into printable names and answers two yes-or-no
 * questions about them. The functions keep no state and depend only on their argument; the names
 * are views of string literals, so they stay valid for the whole run and need no owner. In each
 * toString a known code returns from inside the switch, and any other value drops out of it to the
 * final return. The array writer calls hasLowerBounds to decide whether bounds belong in a record.
 */
#include "engine/assets/nrbf/nrbf_types.h"

namespace engine {

std::string_view toString(NrbfRecordType type) {
    switch (type) {
        case NrbfRecordType::SerializedStreamHeader:
            // The text differs from the enumerator here, so code that compares names must look for
            // "SerializationHeader".
            return "SerializationHeader";
        case NrbfRecordType::ClassWithId:
            return "ClassWithId";
        case NrbfRecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case NrbfRecordType::ClassWithMembers:
            return "ClassWithMembers";
        case NrbfRecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case NrbfRecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case NrbfRecordType::BinaryObjectString:
            return "BinaryObjectString";
        case NrbfRecordType::BinaryArray:
            return "BinaryArray";
        case NrbfRecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case NrbfRecordType::MemberReference:
            return "MemberReference";
        case NrbfRecordType::ObjectNull:
            return "ObjectNull";
        case NrbfRecordType::MessageEnd:
            return "MessageEnd";
        case NrbfRecordType::BinaryLibrary:
            return "BinaryLibrary";
        case NrbfRecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case NrbfRecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case NrbfRecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case NrbfRecordType::ArraySingleObject:
            return "ArraySingleObject";
        case NrbfRecordType::ArraySingleString:
            return "ArraySingleString";
        case NrbfRecordType::MethodCall:
            return "MethodCall";
        case NrbfRecordType::MethodReturn:
            return "MethodReturn";
    }
    // Reached for a cast byte with no enumerator, such as 18 to 20, the gap before MethodCall, or
    // 23. The view returned has a null data pointer as well as zero length, so use its size and
    // don't pass data() on as a C string.
    return {};
}

std::string_view toString(NrbfBinaryType type) {
    switch (type) {
        case NrbfBinaryType::Primitive:
            return "Primitive";
        case NrbfBinaryType::String:
            return "String";
        case NrbfBinaryType::Object:
            return "Object";
        case NrbfBinaryType::SystemClass:
            return "SystemClass";
        case NrbfBinaryType::Class:
            return "Class";
        case NrbfBinaryType::ObjectArray:
            return "ObjectArray";
        case NrbfBinaryType::StringArray:
            return "StringArray";
        case NrbfBinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    // The codes run from 0 to 7 without a gap, so only 8 and above get here.
    return {};
}

std::string_view toString(NrbfPrimitive type) {
    switch (type) {
        case NrbfPrimitive::Boolean:
            return "Boolean";
        case NrbfPrimitive::Byte:
            return "Byte";
        case NrbfPrimitive::Char:
            return "Char";
        case NrbfPrimitive::Decimal:
            return "Decimal";
        case NrbfPrimitive::Double:
            return "Double";
        case NrbfPrimitive::Int16:
            return "Int16";
        case NrbfPrimitive::Int32:
            return "Int32";
        case NrbfPrimitive::Int64:
            return "Int64";
        case NrbfPrimitive::SByte:
            return "SByte";
        // The array shapes also have a "Single", and NrbfBinaryType also has a "String", so a name
        // alone doesn't tell which enumeration it came from.
        case NrbfPrimitive::Single:
            return "Single";
        case NrbfPrimitive::TimeSpan:
            return "TimeSpan";
        case NrbfPrimitive::DateTime:
            return "DateTime";
        case NrbfPrimitive::UInt16:
            return "UInt16";
        case NrbfPrimitive::UInt32:
            return "UInt32";
        case NrbfPrimitive::UInt64:
            return "UInt64";
        case NrbfPrimitive::Null:
            return "Null";
        case NrbfPrimitive::String:
            return "String";
    }
    // Reached for 0, 4 and anything above 18, the same codes that isNrbfPrimitive rejects.
    return {};
}

std::string_view toString(NrbfArrayShape shape) {
    switch (shape) {
        case NrbfArrayShape::Single:
            return "Single";
        case NrbfArrayShape::Jagged:
            return "Jagged";
        case NrbfArrayShape::Rectangular:
            return "Rectangular";
        case NrbfArrayShape::SingleOffset:
            return "SingleOffset";
        case NrbfArrayShape::JaggedOffset:
            return "JaggedOffset";
        case NrbfArrayShape::RectangularOffset:
            return "RectangularOffset";
    }
    return {};
}

// Takes the raw byte, so a code can be tested before it is cast to NrbfPrimitive: 3 and 5 pass,
// while 0, 4 and 19 don't. The range repeats the enumeration by hand and must change along with
// it.
bool isNrbfPrimitive(std::uint8_t code) {
    return code >= 1 && code <= 18 && code != 4;
}

// A value outside the enumeration gives false, as the three plain shapes do.
bool hasLowerBounds(NrbfArrayShape shape) {
    return shape == NrbfArrayShape::SingleOffset || shape == NrbfArrayShape::JaggedOffset ||
           shape == NrbfArrayShape::RectangularOffset;
}

}  // namespace engine
