/*
 * Loads the goods table from disk or memory: the file overload reads all bytes and passes them to
 * the span overload, which decodes them into a graph and takes the records from it.
 */
#include "game/flow/goods.h"

#include <fstream>
#include <iterator>

#include "engine/assets/content_error.h"
#include "engine/assets/nrbf/nrbf_reader.h"
#include "game/flow/goods_graph.h"

namespace game {

namespace Table {

std::vector<Goods> Goods::LoadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw engine::ContentError(engine::ContentError::Kind::MissingResource, file.string(), "",
                                   "", "cannot open the goods table");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad())
        throw engine::ContentError(engine::ContentError::Kind::MissingResource, file.string(), "",
                                   "", "cannot read the goods table");
    return LoadBytes(bytes);
}

std::vector<Goods> Goods::LoadBytes(std::span<const std::uint8_t> bytes) {
    return ReadAllGoods(engine::readNrbf(bytes)).Goodss;
}

}  // namespace Table

}  // namespace game
