/*
 * Gives types and objects their .NET names and finds class members by name. An object's name
 * follows from what its body holds: the class name, an array name built on the element type's
 * name, or the fixed name for strings.
 */
#include "engine/assets/nrbf/nrbf_object.h"

namespace engine {

namespace {

std::string primitiveTypeName(NrbfPrimitive primitive) {
    return "System." + std::string(toString(primitive));
}

}  // namespace

std::string NrbfTypeInfo::typeName() const {
    switch (binaryType) {
        case NrbfBinaryType::Primitive:
            return primitiveTypeName(primitive);
        case NrbfBinaryType::String:
            return "System.String";
        case NrbfBinaryType::Object:
            return "System.Object";
        case NrbfBinaryType::SystemClass:
        case NrbfBinaryType::Class:
            return className;
        case NrbfBinaryType::ObjectArray:
            return "System.Object[]";
        case NrbfBinaryType::StringArray:
            return "System.String[]";
        case NrbfBinaryType::PrimitiveArray:
            return primitiveTypeName(primitive) + "[]";
    }
    return {};
}

// A linear scan, so the first of two equal names wins.
std::optional<std::size_t> NrbfClassInfo::memberIndex(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member)
            return i;
    }
    return std::nullopt;
}

const NrbfValue* NrbfClass::member(std::string_view memberName) const {
    const auto index = info->memberIndex(memberName);
    // The bounds check covers an instance that holds fewer values than its metadata has names.
    return index && *index < members.size() ? &members[*index] : nullptr;
}

std::string NrbfArray::typeName() const {
    std::string name = elementType.typeName();
    name += '[';
    // One comma per dimension after the first, so three lengths give `[,,]`. The guard keeps
    // `size() - 1` from wrapping when there are no lengths.
    name.append(lengths.size() > 1 ? lengths.size() - 1 : 0, ',');
    name += ']';
    return name;
}

std::string NrbfObject::typeName() const {
    if (const auto* c = asClass())
        return c->name();
    if (const auto* a = asArray())
        return a->typeName();
    return "System.String";
}

}  // namespace engine
