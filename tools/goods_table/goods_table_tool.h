#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace game {

namespace Table {

/// The goods-table tool, without its program name in `args`:
///   `write TABLE.csv GOODS.bytes`  makes the goods file from its CSV source;
///   `dump GOODS.bytes`             prints a goods file as that CSV to `out`.
/// Returns the exit code: 0 done, 1 a file that cannot be read or written (one line on `err`
/// naming the file and the offset or CSV line and the problem), 2 a usage error.
int RunGoodsTableTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace Table

}  // namespace game
