/*
 * Serialises string, integer and boolean lists as .NET object graphs, each a wrapper object whose
 * single member refers to an array. writeWrapper emits the shared opening, including the reference
 * to kItemsId, so the array must come next under that id. Numbers and booleans are written as bare
 * values, while strings are objects with ids of their own and gaps for nulls.
 */
#include "tools/goods_table/table_lists_writer.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_types.h"
#include "engine/assets/nrbf/nrbf_writer.h"
#include "tools/goods_table/goods_writer.h"

namespace game {

namespace Table {

namespace {

using engine::NrbfBinaryType;
using engine::NrbfPrimitive;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kItemsId = 3;
// Strings are numbered from here. With at most 2^28 items, the last id is 2^28 + 3.
constexpr std::int32_t kFirstStringId = 4;
/// Keeps every id below 2^31.
constexpr std::size_t kMaxItems = std::size_t{1} << 28;

// Checks the size before narrowing it, so the cast cannot overflow.
std::int32_t itemCount(std::size_t size) {
    if (size > kMaxItems)
        throw std::length_error("too many list items: " + std::to_string(size));
    return static_cast<std::int32_t>(size);
}

/// Header, library and the wrapper whose one member `item` refers to the array that follows.
void writeWrapper(engine::NrbfWriter& out, std::string_view className,
                  const engine::NrbfTypeInfo& itemType) {
    out.header(kRootId);
    out.library(kLibraryId, kGoodsAssembly);
    const engine::NrbfMember members[] = {{"item", itemType}};
    out.classWithMembersAndTypes(kRootId, className, members, kLibraryId);
    out.memberReference(kItemsId);
}

template <typename T>
std::vector<std::uint8_t> writePrimitiveList(std::string_view className, NrbfPrimitive type,
                                             const std::vector<T>& items) {
    const std::int32_t count = itemCount(items.size());
    engine::NrbfWriter out;
    writeWrapper(out, className, {NrbfBinaryType::PrimitiveArray, type, {}, 0});
    out.arraySinglePrimitive(kItemsId, count, type);
    // Taking each item as a T also turns the proxy that std::vector<bool> yields into a plain
    // bool.
    for (const T value : items)
        out.primitive(value);
    out.messageEnd();
    return out.take();
}

}  // namespace

std::vector<std::uint8_t> WriteTableListBytes(const stringArray& list) {
    const std::int32_t count = itemCount(list.item.size());
    engine::NrbfWriter out;
    writeWrapper(out, stringArray::kClassName,
                 {NrbfBinaryType::StringArray, NrbfPrimitive::Null, {}, 0});
    out.arraySingleString(kItemsId, count);
    // Advances for non-null strings alone; a null takes up an array slot but no id.
    std::int32_t nextId = kFirstStringId;
    // Counts nulls not yet written. For "a", null, null, "b" the runs are 0 before "a", 2 before
    // "b" and 0 at the end, and the strings get ids 4 and 5.
    std::int32_t nulls = 0;
    for (const std::optional<std::string>& text : list.item) {
        if (!text) {
            ++nulls;
            continue;
        }
        // The pending run must go out before the string, or the string would land in an earlier
        // slot.
        out.nullRun(nulls);
        nulls = 0;
        out.objectString(nextId++, *text);
    }
    // Nulls at the end have no string after them to write their run, so it is written here;
    // without it the array would fall short of its declared count.
    out.nullRun(nulls);
    out.messageEnd();
    return out.take();
}

std::vector<std::uint8_t> WriteTableListBytes(const intArray& list) {
    return writePrimitiveList(intArray::kClassName, NrbfPrimitive::Int32, list.item);
}

std::vector<std::uint8_t> WriteTableListBytes(const boolArray& list) {
    return writePrimitiveList(boolArray::kClassName, NrbfPrimitive::Boolean, list.item);
}

}  // namespace Table

}  // namespace game
