#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/goods.h"

namespace game {

namespace Table {

/// The first line of a goods table in CSV.
inline constexpr std::string_view kGoodsCsvHeader =
    "id,name,price,auctionPriceMin,auctionPriceMax,auctionPriceMaxFloatMin,auctionCountMin,"
    "auctionCountMax,auctionPriceFloat";

/// A goods CSV text that cannot be read: `line 4: price: "12,5x" is not a number`.
class GoodsCsvError : public std::runtime_error {
  public:
    GoodsCsvError(std::size_t line, std::string problem);

    /// 1-based line of the text where the problem is.
    std::size_t line() const { return line_; }
    const std::string& problem() const { return problem_; }

  private:
    std::size_t line_;
    std::string problem_;
};

/// The table as CSV: kGoodsCsvHeader, then one line per record in order, each ending in '\n'.
/// Floats in their shortest round-trip form ("0.1", "1e-07"). A name is quoted (quotes
/// doubled) when it is empty or holds a comma, a quote or a line break; a null name is an
/// empty field.
std::string WriteGoodsCsv(std::span<const Goods> goods);

/// Reads what WriteGoodsCsv writes; line ends may also be "\r\n". An empty unquoted name is
/// null, `""` the empty string. Throws GoodsCsvError naming the line for a wrong header, a
/// wrong number of fields, a number that does not parse or does not fit, or a broken quote.
std::vector<Goods> ReadGoodsCsv(std::string_view text);

}  // namespace Table

}  // namespace game
