/*
 * Checks that goods records pass between CSV text, in-memory records and the binary table without
 * loss, and that bad input is refused with an exact message. The round-trip tests feed one
 * deliberately awkward CSV through reader and writer, first directly and then by way of the binary
 * form. A table of malformed texts then pins the line number and wording of the reader's error.
 * The last part drives the goods-table command inside the test process, with real files in a
 * scratch folder and string streams for its output, and checks exit codes 0, 1 and 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_writer.h"
#include "game/flow/goods.h"
#include "tests/engine/assets/temp_dir.h"
#include "tools/goods_table/goods_csv.h"
#include "tools/goods_table/goods_table_tool.h"
#include "tools/goods_table/goods_writer.h"

namespace game::Table {
namespace {

using engine::NrbfWriter;
using ::testing::HasSubstr;

// Binary mode keeps the bytes as given, with no newline translation; this matters because the
// helper also writes binary tables, whose zero bytes survive since the view carries its own
// length.
void writeFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// ---------------------------------------------------------------------------------------------
// CSV, and the round trips through the file.

constexpr char kTrickyCsv[] =
    "id,name,price,auctionPriceMin,auctionPriceMax,auctionPriceMaxFloatMin,auctionCountMin,"
    "auctionCountMax,auctionPriceFloat\n"
    "1,\"Comma, Inc\",0.1,1e-07,3.4028235e+38,1,2,2,0\n"
    "2,\"Say \"\"hi\"\"\",-0,1e-45,16777216,0.8,-2147483648,2147483647,0.3\n"
    "3,,1.5,2.5,3.5,0.5,2,3,0.25\n"
    "4,\"\",7,8,9,0.9,3,4,0.1\n"
    "5,\"Two\nLines\",1,2,3,0.8,2,2,0.2\n"
    "6,Plain Name,100,80,200,0.8,2,5,0.3\n";

TEST(GoodsCsvTest, TrickyRecordsSurviveEveryRoundTrip) {
    const std::vector<Goods> records = ReadGoodsCsv(kTrickyCsv);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].name, "Comma, Inc");
    EXPECT_EQ(records[0].price, 0.1f);
    EXPECT_EQ(records[0].auctionPriceMin, 1e-7f);
    // The text 3.4028235e+38 must land exactly on the largest finite float rather than overflow.
    EXPECT_EQ(records[0].auctionPriceMax, std::numeric_limits<float>::max());
    EXPECT_EQ(records[1].name, "Say \"hi\"");
    // Negative zero compares equal to zero, so an equality check would miss a lost sign; the sign
    // bit is tested here and again after the binary trip.
    EXPECT_TRUE(std::signbit(records[1].price));
    // 1e-45 is not representable: the nearest float is the smallest denormal, about 1.4e-45, and
    // the writer must print that as 1e-45 again.
    EXPECT_EQ(records[1].auctionPriceMin, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(records[1].auctionCountMin, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(records[1].auctionCountMax, std::numeric_limits<std::int32_t>::max());
    // An empty unquoted field means no name, while the quoted empty field of the next record means
    // a name of length zero. Both directions must keep the two apart.
    EXPECT_EQ(records[2].name, std::nullopt);
    EXPECT_EQ(records[3].name, "");
    EXPECT_EQ(records[4].name, "Two\nLines");
    EXPECT_EQ(records[5].name, "Plain Name");

    EXPECT_EQ(WriteGoodsCsv(records), kTrickyCsv);  // the text is already in canonical form
    const std::vector<Goods> loaded = Goods::LoadBytes(WriteGoodsBytes(records));
    EXPECT_EQ(loaded, records);
    EXPECT_TRUE(std::signbit(loaded[1].price));
    EXPECT_EQ(WriteGoodsCsv(loaded), kTrickyCsv);
}

TEST(GoodsCsvTest, AcceptsCrLfAndLongNumberFormsButWritesTheShortest) {
    const std::string header(kGoodsCsvHeader);
    const auto records = ReadGoodsCsv(header + "\r\n1,Duck,10.50,100000,2e1,0.80,2,3,.3\r\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Duck");
    // Shortest means fewest characters: 100000 becomes 1e+05 (five against six), while 2e1 becomes
    // 20. Line ends come out as a bare line feed.
    EXPECT_EQ(WriteGoodsCsv(records), header + "\n1,Duck,10.5,1e+05,20,0.8,2,3,0.3\n");
}

struct BadCsv {
    const char* name;
    std::string rows;  // after the header line, unless `noHeader`
    std::size_t line;
    const char* message;
    bool noHeader = false;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadCsv; without it a failure would show the parameter as raw bytes.
void PrintTo(const BadCsv& c, std::ostream* os) {
    *os << c.name;
}

class GoodsCsvBadTest : public ::testing::TestWithParam<BadCsv> {};

TEST_P(GoodsCsvBadTest, NamesTheLineAndTheProblem) {
    const BadCsv& c = GetParam();
    const std::string text = c.noHeader ? c.rows : std::string(kGoodsCsvHeader) + "\n" + c.rows;
    try {
        ReadGoodsCsv(text);
        // Reached only when nothing was thrown; FAIL records a fatal failure and returns from the
        // test body.
        FAIL() << "accepted";
    } catch (const GoodsCsvError& e) {
        EXPECT_EQ(e.line(), c.line);
        EXPECT_THAT(e.problem(), HasSubstr(c.message));
        EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + e.problem());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GoodsCsvBadTest,
    ::testing::Values(
        BadCsv{"Empty", "", 1, "no header line", true},
        BadCsv{"WrongHeader", "id,name,price\n1,a,2\n", 1, "header is \"id,name,price\"", true},
        BadCsv{"TooFewFields", "1,a,1,2,3,0.8,2,3,0.3\n2,b,1,2,3,0.8,2,3\n", 3,
               "expected 9 fields, found 8"},
        BadCsv{"BlankLineBetweenRecords", "\n1,a,1,2,3,0.8,2,3,0.3\n", 2,
               "expected 9 fields, found 1"},
        BadCsv{"IdNotANumber", "one,a,1,2,3,0.8,2,3,0.3\n", 2, "id: \"one\" is not a number"},
        BadCsv{"CountTooLarge", "1,a,1,2,3,0.8,2147483648,3,0.3\n", 2,
               "auctionCountMin: \"2147483648\" is not a 32-bit integer"},
        BadCsv{"FloatWithTrailingText", "1,a,1.5x,2,3,0.8,2,3,0.3\n", 2,
               "price: \"1.5x\" is not a number"},
        BadCsv{"FloatOutOfRange", "1,a,1e39,2,3,0.8,2,3,0.3\n", 2,
               "price: \"1e39\" is out of range for a float"},
        BadCsv{"EmptyNumber", "1,a,,2,3,0.8,2,3,0.3\n", 2, "price: \"\" is not a number"},
        BadCsv{"LeadingSpace", "1,a,1,2,3,0.8,2,3, 0.3\n", 2,
               "auctionPriceFloat: \" 0.3\" is not a number"},
        BadCsv{"QuotedNumber", "1,a,\"1\",2,3,0.8,2,3,0.3\n", 2, "price is quoted"},
        BadCsv{"UnclosedQuote", "1,a,1,2,3,0.8,2,3,0.3\n2,\"open,1,2,3,0.8,2,3,0.3\n", 3,
               "quoted field has no closing quote"},
        BadCsv{"QuoteInsideUnquotedField", "1,a\"b,1,2,3,0.8,2,3,0.3\n", 2,
               "quote inside an unquoted field"},
        BadCsv{"TextAfterClosingQuote", "1,\"a\"b,1,2,3,0.8,2,3,0.3\n", 2,
               "text after a quoted field's closing quote"},
        BadCsv{"LineCountedAfterAMultiLineName",
               "1,\"a\nb\nc\",1,2,3,0.8,2,3,0.3\n2,d,1,2,3,0.8,2,x,0.3\n", 5,
               "auctionCountMax: \"x\" is not a number"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------
// The goods-table tool.

class GoodsToolTest : public ::testing::Test {
  protected:
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch_{"hr_goods_tool"};
    void SetUp() override {
        dir_ = scratch_.path() /
               ("hr_goods_tool_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Clears both streams first, so what a test reads afterwards comes from the latest call alone.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunGoodsTableTool(args, out_, err_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(GoodsToolTest, WriteThenDumpGivesTheSameCsvAndTheGameReadsTheSameRecords) {
    writeFile(path("table.csv"), kTrickyCsv);
    ASSERT_EQ(run({"write", path("table.csv"), path("Goods.bytes")}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(Goods::LoadBytes(path("Goods.bytes")), ReadGoodsCsv(kTrickyCsv));
    ASSERT_EQ(run({"dump", path("Goods.bytes")}), 0) << err_.str();
    EXPECT_EQ(out_.str(), kTrickyCsv);
}

// Covers no command at all, too few arguments, too many, and an unknown command; none of them gets
// as far as opening a file.
TEST_F(GoodsToolTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> usages = {
        {}, {"write"}, {"write", "a.csv"}, {"dump"}, {"dump", "a", "b"}, {"frobnicate", "x"}};
    for (const auto& args : usages) {
        EXPECT_EQ(run(args), 2) << ::testing::PrintToString(args);
        EXPECT_THAT(err_.str(), HasSubstr("usage: goods-table"));
    }
}

TEST_F(GoodsToolTest, FilesThatCannotBeReadGiveOneLineAndExitOne) {
    const std::string header(kGoodsCsvHeader);
    writeFile(path("bad.csv"), header + "\n1,a,1,2,3,0.8,2,3,0.3\n2,b,1,2\n");
    auto truncated = WriteGoodsBytes(ReadGoodsCsv(kTrickyCsv));
    // The cut falls inside the library name. The 17-byte header, a record type byte, a 4-byte id
    // and a 1-byte length take 23 bytes, so 17 of the 40 remain for a name of 70; the length byte
    // sits at offset 22, the 0x16 of the message.
    truncated.resize(40);
    writeFile(path("short.bytes"), std::string(truncated.begin(), truncated.end()));
    // A well-formed stream whose root is an empty string array, so the refusal comes from the
    // root's type. That record follows the 17-byte header, hence offset 0x11.
    writeFile(path("strings.bytes"), [] {
        NrbfWriter w;
        w.header(1);
        w.arraySingleString(1, 0);
        w.messageEnd();
        return std::string(w.bytes().begin(), w.bytes().end());
    }());

    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"write", path("missing.csv"), path("out.bytes")}, path("missing.csv") + ": cannot open"},
        {{"write", path("bad.csv"), path("out.bytes")},
         path("bad.csv") + ": line 3: expected 9 fields, found 4"},
        {{"dump", path("missing.bytes")}, path("missing.bytes") + ": cannot open"},
        {{"dump", path("short.bytes")},
         path("short.bytes") + ": offset 0x16: library name length 70 runs past the end (17 "
                               "bytes left)"},
        {{"dump", path("strings.bytes")},
         path("strings.bytes") + ": offset 0x11: root object is System.String[], not "
                                 "Table.AllGoods"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(err_.str(), "goods-table: " + c.message + "\n");
        EXPECT_EQ(out_.str(), "");
    }
    // Both failing writes named this output, so a refused source must not leave a table behind,
    // not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(path("out.bytes")));
}

}  // namespace
}  // namespace game::Table
