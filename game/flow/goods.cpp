#include "game/flow/goods.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/assets/nrbf/nrbf_reader.h"
#include "game/flow/goods_graph.h"

namespace Table {

std::vector<Goods> Goods::LoadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + file.string());
    return LoadBytes(bytes);
}

std::vector<Goods> Goods::LoadBytes(std::span<const std::uint8_t> bytes) {
    return ReadAllGoods(engine::readNrbf(bytes)).Goodss;
}

}  // namespace Table
