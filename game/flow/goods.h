#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace Table {

/// The record's field names, in record order: the member names in the file and the CSV columns.
inline constexpr std::array<std::string_view, 9> kGoodsFieldNames = {
    "id",
    "name",
    "price",
    "auctionPriceMin",
    "auctionPriceMax",
    "auctionPriceMaxFloatMin",
    "auctionCountMin",
    "auctionCountMax",
    "auctionPriceFloat",
};

/// One goods level's record: its display name, its value and the numbers that drive its
/// auction at the finish. The record at position n - 1 of the table has id n.
struct Goods {
    /// The goods level, 1 for the first record.
    std::int32_t id = 0;
    /// Shown on the door's label; empty when the file holds null there (shown as no text).
    std::optional<std::string> name;
    /// The item's value: the price bar and the value change shown on pick-up.
    float price = 0;
    /// Price of the first bid before jitter.
    float auctionPriceMin = 0;
    /// Upper limit of the final price.
    float auctionPriceMax = 0;
    /// Lowest fraction of auctionPriceMax that the final price may take, in (0, 1].
    float auctionPriceMaxFloatMin = 0;
    /// Fewest bids.
    std::int32_t auctionCountMin = 0;
    /// Most bids, inclusive.
    std::int32_t auctionCountMax = 0;
    /// Bid jitter as a fraction of one price step.
    float auctionPriceFloat = 0;

    /// Reads the goods table file (content/assets/Goods.bytes, MS-NRBF with a Table.AllGoods
    /// root) and returns its Goodss in level order. Throws engine::NrbfError (offset and
    /// problem) for a file that cannot be decoded or is not a goods table,
    /// engine::ContentError naming the file for one that cannot be read: the one load in the
    /// game that fails loudly.
    static std::vector<Goods> LoadBytes(const std::filesystem::path& file);
    /// The same, from the file's bytes.
    static std::vector<Goods> LoadBytes(std::span<const std::uint8_t> bytes);

    bool operator==(const Goods&) const = default;
};

/// The file's root object: the whole table.
struct AllGoods {
    std::vector<Goods> Goodss;
};

}  // namespace Table

}  // namespace game
