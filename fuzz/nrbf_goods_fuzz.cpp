// The goods table file: any bytes through the MS-NRBF reader, and a graph it accepts through
// the goods loader and the table's list wrappers. A table or list that loads must write back and
// load again as the same. Anything but the documented NrbfError (or a reader that disagrees with
// itself) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_graph.h"
#include "engine/assets/nrbf/nrbf_reader.h"
#include "fuzz/fuzz_check.h"
#include "game/flow/goods.h"
#include "game/flow/goods_graph.h"
#include "game/flow/table_lists.h"
#include "tools/goods_table/goods_writer.h"
#include "tools/goods_table/table_lists_writer.h"

using namespace game;

namespace {

// Bit for bit, so a NaN price read back as the same NaN counts as equal.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameGoods(const Table::Goods& a, const Table::Goods& b) {
    return a.id == b.id && a.name == b.name && sameFloat(a.price, b.price) &&
           sameFloat(a.auctionPriceMin, b.auctionPriceMin) &&
           sameFloat(a.auctionPriceMax, b.auctionPriceMax) &&
           sameFloat(a.auctionPriceMaxFloatMin, b.auctionPriceMaxFloatMin) &&
           a.auctionCountMin == b.auctionCountMin && a.auctionCountMax == b.auctionCountMax &&
           sameFloat(a.auctionPriceFloat, b.auctionPriceFloat);
}

/// When the graph is a `List` wrapper, that it writes back and reads again as the same list.
template <typename List>
void checkList(const engine::NrbfGraph& graph, List (*read)(const engine::NrbfGraph&)) {
    List list;
    try {
        list = read(graph);
    } catch (const engine::NrbfError&) {
        return;
    }
    if (!(read(engine::readNrbf(Table::WriteTableListBytes(list))) == list))
        fuzz::fail("a list written back reads as the same items");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::optional<engine::NrbfGraph> graph;
    try {
        graph.emplace(engine::readNrbf(bytes));
    } catch (const engine::NrbfError&) {
        return 0;
    }
    // Bytes after MessageEnd are never read, so the stream up to it reads the same way alone.
    if (graph->endOffset() > size ||
        engine::readNrbf(bytes.first(graph->endOffset())).objects().size() !=
            graph->objects().size())
        fuzz::fail("the stream up to MessageEnd reads the same alone");

    checkList(*graph, Table::ReadStringArray);
    checkList(*graph, Table::ReadIntArray);
    checkList(*graph, Table::ReadBoolArray);

    std::vector<Table::Goods> goods;
    try {
        goods = Table::ReadAllGoods(*graph).Goodss;
    } catch (const engine::NrbfError&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = Table::WriteGoodsBytes(goods);
    const std::vector<Table::Goods> reread = Table::Goods::LoadBytes(written);
    if (reread.size() != goods.size())
        fuzz::fail("a table written back has as many records");
    for (std::size_t i = 0; i < goods.size(); ++i)
        if (!sameGoods(goods[i], reread[i]))
            fuzz::fail("a table written back reads as the same records");
    return 0;
}
