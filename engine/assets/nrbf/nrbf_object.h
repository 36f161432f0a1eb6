#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/nrbf/nrbf_types.h"
#include "engine/assets/nrbf/nrbf_value.h"

namespace engine {

/// The declared type of a member or of an array's elements.
struct NrbfTypeInfo {
    NrbfBinaryType binaryType = NrbfBinaryType::Object;
    /// For Primitive and PrimitiveArray.
    NrbfPrimitive primitive = NrbfPrimitive::Null;
    /// For SystemClass and Class: the type's full name.
    std::string className;
    /// For Class: the library that defines it.
    std::int32_t libraryId = 0;

    /// The .NET name: "System.Int32", "System.String", "Table.Goods", "System.Object[]".
    std::string typeName() const;
};

/// Library id of classes that come from the system library (the record names none).
inline constexpr std::int32_t kNrbfSystemLibrary = -1;

/// A class's metadata: written once with its first instance, shared by later ones
/// (ClassWithId).
struct NrbfClassInfo {
    std::string name;
    /// kNrbfSystemLibrary for system classes.
    std::int32_t libraryId = kNrbfSystemLibrary;
    std::vector<std::string> memberNames;
    /// One per member when the record gave types; empty when it did not, and then every member
    /// value was written as a record of its own.
    std::vector<NrbfTypeInfo> memberTypes;

    /// Position of the member with this exact name; nothing when there is none.
    std::optional<std::size_t> memberIndex(std::string_view member) const;
};

/// A class instance: members in the order of its metadata.
struct NrbfClass {
    std::shared_ptr<const NrbfClassInfo> info;
    std::vector<NrbfValue> members;

    const std::string& name() const { return info->name; }
    /// The member with this exact name; nullptr when the class has none.
    const NrbfValue* member(std::string_view memberName) const;
};

/// An array: elements in row-major order, their count the product of `lengths`.
struct NrbfArray {
    NrbfArrayShape shape = NrbfArrayShape::Single;
    std::vector<std::int32_t> lengths;
    /// One per dimension, zero unless the shape is an offset form.
    std::vector<std::int32_t> lowerBounds;
    NrbfTypeInfo elementType;
    std::vector<NrbfValue> elements;

    std::size_t rank() const { return lengths.size(); }
    /// "System.String[]", "TestData.Tile[,]", "System.Int32[][]".
    std::string typeName() const;
};

/// One object of the graph, under its id (negative for values the stream wrote inline).
struct NrbfObject {
    std::int32_t id = 0;
    /// Offset of the record that defined it.
    std::size_t offset = 0;
    std::variant<NrbfClass, NrbfArray, std::string> body;

    const NrbfClass* asClass() const { return std::get_if<NrbfClass>(&body); }
    const NrbfArray* asArray() const { return std::get_if<NrbfArray>(&body); }
    const std::string* asString() const { return std::get_if<std::string>(&body); }
    /// The class name, the array type name, or "System.String".
    std::string typeName() const;
};

}  // namespace engine
