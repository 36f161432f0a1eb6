/*
 * Runs the goods-table commands: write turns a CSV file into goods bytes, and dump prints goods
 * bytes as CSV. RunGoodsTableTool picks the command, which reads its input whole, converts it in
 * memory and only then produces output. Exceptions from the conversion become one error line and
 * exit code 1.
 */
#include "tools/goods_table/goods_table_tool.h"

#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "game/flow/goods.h"
#include "tools/goods_table/goods_csv.h"
#include "tools/goods_table/goods_writer.h"

namespace game {

namespace Table {

namespace {

constexpr std::string_view kUsage =
    "usage: goods-table write TABLE.csv GOODS.bytes\n"
    "       goods-table dump GOODS.bytes\n";

// Returns the exit code for a file problem, so callers can report and leave in one statement.
int fail(std::ostream& err, const std::string& file, const std::string& problem) {
    err << "goods-table: " << file << ": " << problem << '\n';
    return 1;
}

int write(const std::string& csvFile, const std::string& bytesFile, std::ostream& err) {
    std::ifstream in(csvFile, std::ios::binary);
    if (!in)
        return fail(err, csvFile, "cannot open");
    // An empty file gives empty text, which ReadGoodsCsv refuses for want of a header.
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> bytes;
    try {
        // Conversion finishes before the output file is opened and truncated, so a bad CSV leaves
        // an existing goods file as it was.
        bytes = WriteGoodsBytes(ReadGoodsCsv(text.str()));
    } catch (const std::exception& e) {
        return fail(err, csvFile, e.what());
    }
    std::ofstream out(bytesFile, std::ios::binary | std::ios::trunc);
    if (!out)
        return fail(err, bytesFile, "cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check after it also catches a write that
    // fails late, as on a full disk.
    out.close();
    if (!out)
        return fail(err, bytesFile, "cannot write");
    return 0;
}

int dump(const std::string& bytesFile, std::ostream& out, std::ostream& err) {
    std::ifstream in(bytesFile, std::ios::binary);
    if (!in)
        return fail(err, bytesFile, "cannot open");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    try {
        out << WriteGoodsCsv(Goods::LoadBytes(bytes));
    } catch (const std::exception& e) {
        return fail(err, bytesFile, e.what());
    }
    return 0;
}

}  // namespace

// The argument count must match exactly; an extra argument gets the usage text and 2.
int RunGoodsTableTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() == 3 && args[0] == "write")
        return write(args[1], args[2], err);
    if (args.size() == 2 && args[0] == "dump")
        return dump(args[1], out, err);
    err << kUsage;
    return 2;
}

}  // namespace Table

}  // namespace game
