/*
 * Serialises goods records as a .NET object graph through NrbfWriter. Objects refer to each other
 * by id, and references are written before the objects they name, so ids are settled in advance:
 * fixed ones for the root, library, list and array, then a block for the records, then one for the
 * names. The order of the writer calls is the file layout, so values must follow the member lists
 * declared before them.
 */
#include "tools/goods_table/goods_writer.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_types.h"
#include "engine/assets/nrbf/nrbf_writer.h"

namespace game {

namespace Table {

namespace {

using engine::NrbfBinaryType;
using engine::NrbfMember;
using engine::NrbfPrimitive;
using engine::NrbfTypeInfo;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kItemsId = 4;
// Records take ids from here on and names follow them. At the limit of 2^28 records, each with a
// name, the highest id is 4 + 2^29, well below 2^31.
constexpr std::int32_t kFirstGoodsId = 5;
/// Keeps every id below 2^31 with room for the names.
constexpr std::size_t kMaxGoods = std::size_t{1} << 28;

NrbfTypeInfo primitive(NrbfPrimitive type) {
    return {NrbfBinaryType::Primitive, type, {}, 0};
}

// Ties the class to the game's library by id, so that library must be written in the same stream.
NrbfTypeInfo userClass(std::string name) {
    return {NrbfBinaryType::Class, NrbfPrimitive::Null, std::move(name), kLibraryId};
}

// Used both as the type of the root's member and as the name of the list object, which have to
// agree.
std::string goodsListName() {
    return "System.Collections.Generic.List`1[[Table.Goods, " + std::string(kGoodsAssembly) + "]]";
}

// The order here must match the values written per record in WriteGoodsBytes; records after the
// first carry no types to show a mismatch.
std::vector<NrbfMember> goodsMembers() {
    return {
        {"id", primitive(NrbfPrimitive::Int32)},
        {"name", {NrbfBinaryType::String, NrbfPrimitive::Null, {}, 0}},
        {"price", primitive(NrbfPrimitive::Single)},
        {"auctionPriceMin", primitive(NrbfPrimitive::Single)},
        {"auctionPriceMax", primitive(NrbfPrimitive::Single)},
        {"auctionPriceMaxFloatMin", primitive(NrbfPrimitive::Single)},
        {"auctionCountMin", primitive(NrbfPrimitive::Int32)},
        {"auctionCountMax", primitive(NrbfPrimitive::Int32)},
        {"auctionPriceFloat", primitive(NrbfPrimitive::Single)},
    };
}

}  // namespace

// For example, 5 records give 8 and 9 give 16. The result fits 32 bits for counts up to kMaxGoods,
// itself a power of two; WriteGoodsBytes checks that limit first.
std::int32_t GoodsListCapacity(std::size_t count) {
    if (count == 0)
        return 0;
    std::size_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return static_cast<std::int32_t>(capacity);
}

std::vector<std::uint8_t> WriteGoodsBytes(std::span<const Goods> goods) {
    if (goods.size() > kMaxGoods)
        throw std::length_error("too many goods records: " + std::to_string(goods.size()));
    const auto count = static_cast<std::int32_t>(goods.size());
    const std::int32_t capacity = GoodsListCapacity(goods.size());

    engine::NrbfWriter out;
    out.header(kRootId);
    out.library(kLibraryId, kGoodsAssembly);

    const std::vector<NrbfMember> rootMembers = {
        {"Goodss", {NrbfBinaryType::SystemClass, NrbfPrimitive::Null, goodsListName(), 0}},
    };
    out.classWithMembersAndTypes(kRootId, "Table.AllGoods", rootMembers, kLibraryId);
    out.memberReference(kListId);

    const std::vector<NrbfMember> listMembers = {
        {"_items", userClass("Table.Goods[]")},
        {"_size", primitive(NrbfPrimitive::Int32)},
        {"_version", primitive(NrbfPrimitive::Int32)},
    };
    out.systemClassWithMembersAndTypes(kListId, goodsListName(), listMembers);
    out.memberReference(kItemsId);
    out.i32(count);
    out.i32(count);  // one Add per record

    // The array is as long as the list's capacity, not its count. Five records make a length of 8:
    // references to ids 5 to 9, then a run of 3 nulls.
    const std::int32_t lengths[] = {capacity};
    out.binaryArray(kItemsId, engine::NrbfArrayShape::Single, lengths, {},
                    userClass("Table.Goods"));
    for (std::int32_t i = 0; i < count; ++i)
        out.memberReference(kFirstGoodsId + i);
    out.nullRun(capacity - count);

    const std::vector<NrbfMember> members = goodsMembers();
    // With 3 records, which hold ids 5 to 7, the first name gets id 8.
    std::int32_t nextStringId = kFirstGoodsId + count;
    for (std::int32_t i = 0; i < count; ++i) {
        const Goods& g = goods[static_cast<std::size_t>(i)];
        const std::int32_t id = kFirstGoodsId + i;
        // The first record declares the class and its members; later ones point back to it by
        // kFirstGoodsId.
        if (i == 0)
            out.classWithMembersAndTypes(id, "Table.Goods", members, kLibraryId);
        else
            out.classWithId(id, kFirstGoodsId);
        out.primitive(g.id);
        // The id advances just for names that exist, so null names leave no gaps.
        if (g.name)
            out.objectString(nextStringId++, *g.name);
        else
            out.objectNull();
        out.primitive(g.price);
        out.primitive(g.auctionPriceMin);
        out.primitive(g.auctionPriceMax);
        out.primitive(g.auctionPriceMaxFloatMin);
        out.primitive(g.auctionCountMin);
        out.primitive(g.auctionCountMax);
        out.primitive(g.auctionPriceFloat);
    }
    out.messageEnd();
    return out.take();
}

}  // namespace Table

}  // namespace game
