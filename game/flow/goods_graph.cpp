/*
 * Turns a decoded object graph into the goods table. ReadAllGoods walks from the root to its list,
 * then to the list's backing array, and checks the type at each step before going deeper. Each
 * array item then goes through readGoods, which finds its members through a layout shared by the
 * whole loop. The first mismatch throws an NrbfError, so a caller gets either the complete table
 * or none.
 */
#include "game/flow/goods_graph.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_value.h"

namespace game {

namespace Table {

namespace {

using engine::NrbfError;

constexpr std::string_view kAllGoods = "Table.AllGoods";
constexpr std::string_view kGoods = "Table.Goods";
/// The generic list's name up to its type argument's assembly, which may vary.
constexpr std::string_view kGoodsList = "System.Collections.Generic.List`1[[Table.Goods,";

/// The members of Table.Goods, in the order of the record's fields.
enum Field : std::size_t {
    // These values index both kFieldNames and GoodsLayout::index, so their order must match
    // kGoodsFieldNames.
    kId,
    kName,
    kPrice,
    kAuctionPriceMin,
    kAuctionPriceMax,
    kAuctionPriceMaxFloatMin,
    kAuctionCountMin,
    kAuctionCountMax,
    kAuctionPriceFloat,
    // Not a field: as the last enumerator it equals the number of fields before it, 9 here, and
    // must stay last.
    kFieldCount,
};

constexpr const auto& kFieldNames = kGoodsFieldNames;
// Catches a field added to only one of the two lists. It compares counts only, so two swapped
// entries would still compile.
static_assert(kFieldNames.size() == kFieldCount);

/// Where each field sits among the members of one class metadata. Records written with
/// ClassWithId share their first record's metadata, so this is worked out once per table.
struct GoodsLayout {
    // The metadata that index was worked out for; null until the first record, which makes layOut
    // fill the table then.
    const engine::NrbfClassInfo* info = nullptr;
    std::array<std::size_t, kFieldCount> index{};
};

// Returns a reference into the instance, so it is valid only as long as the graph that owns it.
const engine::NrbfValue& requireMember(const engine::NrbfObject& object,
                                       const engine::NrbfClass& instance, std::string_view member) {
    const engine::NrbfValue* value = instance.member(member);
    if (!value)
        throw NrbfError(object.offset, instance.name() + " has no member " + std::string(member));
    return *value;
}

// Being noreturn, it lets callers use a checked pointer right after the call without an else
// branch.
[[noreturn]] void wrongType(const engine::NrbfGraph& graph, const engine::NrbfObject& object,
                            std::string_view member, const engine::NrbfValue& value,
                            std::string_view expected) {
    throw NrbfError(object.offset, object.typeName() + " member " + std::string(member) + " is " +
                                       graph.describe(value) + ", not " + std::string(expected));
}

template <typename T>
T primitiveMember(const engine::NrbfGraph& graph, const engine::NrbfObject& object,
                  const engine::NrbfValue& value, std::string_view member,
                  std::string_view expected) {
    // The variant must hold exactly T: nothing is converted, so an Int32 stored where a Single is
    // expected is an error, not a rounded number.
    const T* v = std::get_if<T>(&value);
    if (!v)
        wrongType(graph, object, member, value, expected);
    return *v;
}

void layOut(GoodsLayout& layout, const engine::NrbfObject& object,
            const engine::NrbfClass& instance) {
    // Comparing the metadata's address is enough to know that the indexes still fit. A record with
    // other metadata fails the test and has its members looked up again by name.
    if (layout.info == instance.info.get())
        return;
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        const auto index = instance.info->memberIndex(kFieldNames[field]);
        if (!index || *index >= instance.members.size()) {
            throw NrbfError(object.offset, std::string(kGoods) + " has no member " +
                                               std::string(kFieldNames[field]));
        }
        layout.index[field] = *index;
    }
    // Set only after all the fields are found, so info never points to metadata whose indexes are
    // half filled.
    layout.info = instance.info.get();
}

Goods readGoods(const engine::NrbfGraph& graph, const engine::NrbfObject& object,
                const engine::NrbfClass& instance, GoodsLayout& layout) {
    layOut(layout, object, instance);
    const auto value = [&](Field field) -> const engine::NrbfValue& {
        return instance.members[layout.index[field]];
    };
    const auto int32 = [&](Field field) {
        return primitiveMember<std::int32_t>(graph, object, value(field), kFieldNames[field],
                                             "Int32");
    };
    const auto single = [&](Field field) {
        return primitiveMember<float>(graph, object, value(field), kFieldNames[field], "Single");
    };

    Goods goods;
    goods.id = int32(kId);
    const engine::NrbfValue& name = value(kName);
    // A null name is allowed and leaves goods.name empty; a name that refers to something other
    // than a string is an error.
    if (!engine::isNull(name)) {
        const engine::NrbfObject* text = graph.deref(name);
        if (!text || !text->asString())
            wrongType(graph, object, kFieldNames[kName], name, "System.String");
        goods.name = *text->asString();
    }
    goods.price = single(kPrice);
    goods.auctionPriceMin = single(kAuctionPriceMin);
    goods.auctionPriceMax = single(kAuctionPriceMax);
    goods.auctionPriceMaxFloatMin = single(kAuctionPriceMaxFloatMin);
    goods.auctionCountMin = int32(kAuctionCountMin);
    goods.auctionCountMax = int32(kAuctionCountMax);
    goods.auctionPriceFloat = single(kAuctionPriceFloat);
    return goods;
}

}  // namespace

AllGoods ReadAllGoods(const engine::NrbfGraph& graph) {
    const engine::NrbfObject& root = graph.root();
    const engine::NrbfClass* all = root.asClass();
    // The class test comes first because asClass gives null for a root of another kind, and the
    // name can only be read from a class.
    if (!all || all->name() != kAllGoods) {
        throw NrbfError(root.offset,
                        "root object is " + root.typeName() + ", not " + std::string(kAllGoods));
    }

    const engine::NrbfValue& goodss = requireMember(root, *all, "Goodss");
    const engine::NrbfObject* list = graph.deref(goodss);
    const engine::NrbfClass* listClass = list ? list->asClass() : nullptr;
    // Only the start of the name is compared, since the rest names the assembly of the type
    // argument and may differ between files.
    if (!listClass || !listClass->name().starts_with(kGoodsList))
        wrongType(graph, root, "Goodss", goodss, "a List of Table.Goods");

    const engine::NrbfValue& itemsValue = requireMember(*list, *listClass, "_items");
    const engine::NrbfObject* itemsObject = graph.deref(itemsValue);
    const engine::NrbfArray* items = itemsObject ? itemsObject->asArray() : nullptr;
    if (!items || items->rank() != 1)
        wrongType(graph, *list, "_items", itemsValue, "an array of Table.Goods");

    const engine::NrbfValue& sizeValue = requireMember(*list, *listClass, "_size");
    const std::int32_t size =
        primitiveMember<std::int32_t>(graph, *list, sizeValue, "_size", "Int32");
    // Tested before the cast to size_t below, which would turn -1 into a huge count.
    if (size < 0)
        throw NrbfError(list->offset, "List _size " + std::to_string(size) + " is negative");
    // A list may have spare capacity, so _items can be longer than _size: with 4 elements and a
    // _size of 3 the table gets 3 records, while a _size of 5 throws.
    if (static_cast<std::size_t>(size) > items->elements.size()) {
        throw NrbfError(list->offset, "List _size " + std::to_string(size) +
                                          " is larger than its _items (" +
                                          std::to_string(items->elements.size()) + " elements)");
    }

    AllGoods table;
    table.Goodss.reserve(static_cast<std::size_t>(size));
    // Declared outside the loop so that records sharing metadata reuse the indexes found for the
    // first.
    GoodsLayout layout;
    // Runs to _size, not to the end of the array, because the slots after it are unused capacity
    // and may be null.
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
        const engine::NrbfValue& item = items->elements[i];
        const engine::NrbfObject* object = graph.deref(item);
        const engine::NrbfClass* instance = object ? object->asClass() : nullptr;
        // A null item within _size also ends up here, as instance is then null, and is reported
        // with its position counted from 0.
        if (!instance || instance->name() != kGoods) {
            throw NrbfError(itemsObject->offset, "Goodss item " + std::to_string(i) + " is " +
                                                     graph.describe(item) + ", not " +
                                                     std::string(kGoods));
        }
        table.Goodss.push_back(readGoods(graph, *object, *instance, layout));
    }
    return table;
}

}  // namespace Table

}  // namespace game
