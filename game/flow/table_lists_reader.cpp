/*
 * Turns a decoded graph into one of three plain list structs. A shared check first settles that
 * the root, its member and the array's shape are right, then the readers copy the elements out in
 * order. Integers and booleans sit in the elements themselves and share one template, while
 * strings are reached through the graph. A mismatch throws with an offset and a text naming what
 * was found, so a caller gets a complete list or none.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_value.h"
#include "game/flow/table_lists.h"

namespace game {

namespace Table {

namespace {

using engine::NrbfError;

constexpr std::string_view kItem = "item";

/// The root's `item` array, checked to be what `className` declares it as; nullptr for a null
/// `item`.
const engine::NrbfObject* rootItems(const engine::NrbfGraph& graph, std::string_view className,
                                    std::string_view arrayType) {
    const engine::NrbfObject& root = graph.root();
    const engine::NrbfClass* instance = root.asClass();
    // A root that is not a class gives null here, so this is tested before the name is read.
    if (!instance || instance->name() != className) {
        throw NrbfError(root.offset,
                        "root object is " + root.typeName() + ", not " + std::string(className));
    }
    const engine::NrbfValue* item = instance->member(kItem);
    if (!item)
        throw NrbfError(root.offset, std::string(className) + " has no member item");
    // Null is settled before the dereference: it is a valid empty list, whereas an item that leads
    // to no array is an error below.
    if (engine::isNull(*item))
        return nullptr;
    const engine::NrbfObject* object = graph.deref(*item);
    // Stays null when the item leads to no object or to something other than an array; the
    // condition below tests that first, before it reads the rank and bounds. The type is compared
    // as text: an element type named System.Int32 plus "[]" matches "System.Int32[]".
    const engine::NrbfArray* array = object ? object->asArray() : nullptr;
    // A System.String[] or Int32[] is one-dimensional from 0; an array of another shape that
    // happens to hold the same elements is not one.
    if (!array || array->rank() != 1 || array->lowerBounds.at(0) != 0 ||
        array->elementType.typeName() + "[]" != arrayType) {
        throw NrbfError(root.offset, std::string(className) + " member item is " +
                                         graph.describe(*item) + ", not " + std::string(arrayType));
    }
    // The object is returned, not its array, because wrongElement needs its offset. A non-null
    // result has passed the array check, so callers may dereference asArray() untested.
    return object;
}

// The error carries the array's offset, and the index in the text singles out the element. Being
// [[noreturn]], it ends the null checks of its callers, which go on to use the pointer.
[[noreturn]] void wrongElement(const engine::NrbfGraph& graph, const engine::NrbfObject& array,
                               std::string_view className, std::size_t index,
                               const engine::NrbfValue& element, std::string_view expected) {
    throw NrbfError(array.offset, std::string(className) + " item " + std::to_string(index) +
                                      " is " + graph.describe(element) + ", not " +
                                      std::string(expected));
}

/// The elements of a primitive array as the values the reader made of them.
template <typename T>
std::vector<T> primitiveItems(const engine::NrbfGraph& graph, std::string_view className,
                              std::string_view arrayType, std::string_view elementType) {
    std::vector<T> values;
    const engine::NrbfObject* object = rootItems(graph, className, arrayType);
    if (!object)
        return values;
    const engine::NrbfArray& array = *object->asArray();
    values.reserve(array.elements.size());
    for (std::size_t i = 0; i < array.elements.size(); ++i) {
        // Matches the exact type held and converts nothing, so a number of another width or a null
        // is refused.
        const T* value = std::get_if<T>(&array.elements[i]);
        if (!value)
            wrongElement(graph, *object, className, i, array.elements[i], elementType);
        values.push_back(*value);
    }
    return values;
}

}  // namespace

stringArray ReadStringArray(const engine::NrbfGraph& graph) {
    stringArray list;
    const engine::NrbfObject* object = rootItems(graph, stringArray::kClassName, "System.String[]");
    if (!object)
        return list;
    const engine::NrbfArray& array = *object->asArray();
    list.item.reserve(array.elements.size());
    for (std::size_t i = 0; i < array.elements.size(); ++i) {
        const engine::NrbfValue& element = array.elements[i];
        if (engine::isNull(element)) {
            // Keeps a place for the null, so later strings keep their index: "a", null, "b" gives
            // three entries.
            list.item.emplace_back();
            continue;
        }
        const engine::NrbfObject* target = graph.deref(element);
        const std::string* text = target ? target->asString() : nullptr;
        if (!text)
            wrongElement(graph, *object, stringArray::kClassName, i, element, "System.String");
        list.item.emplace_back(*text);
    }
    return list;
}

intArray ReadIntArray(const engine::NrbfGraph& graph) {
    return {primitiveItems<std::int32_t>(graph, intArray::kClassName, "System.Int32[]", "Int32")};
}

boolArray ReadBoolArray(const engine::NrbfGraph& graph) {
    return {primitiveItems<bool>(graph, boolArray::kClassName, "System.Boolean[]", "Boolean")};
}

}  // namespace Table

}  // namespace game
