/*
 * Checks the JSON reader that guards nlohmann's parser with a nesting limit and turns failures
 * into one short line with a place, and the helpers that quote JSON values in messages. Good text
 * must give the same value as nlohmann's own parser, while bad text must throw `JsonParseError`.
 * The excerpt helpers are held to a length limit, to valid UTF-8 and to a cost that does not
 * follow the depth of the value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/json_excerpt.h"
#include "engine/assets/json_reader.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Joins `times` copies of `part`; zero copies give an empty string. Space is reserved up front, as
// some tests ask for 100,000 copies.
std::string repeat(std::string_view part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// `depth` arrays inside each other: [[[...]]].
std::string nestedArrays(std::size_t depth) {
    return repeat("[", depth) + repeat("]", depth);
}

// Accepts bytes from 0x20 to 0x7e, so line breaks, control characters and every byte of a
// multi-byte character fail.
bool isPrintableAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

TEST(JsonReaderTest, BadTextIsOneShortLineWithItsPlace) {
    const std::size_t limit = kJsonMaxDepth;
    struct Case {
        const char* what;
        std::string text;
        bool comments;
        std::size_t line, column;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"number beyond a double", "1e400", false, 1, 1, "number 1e400 is out of range"},
        {"negative number beyond a double", "[1,\n  -1e400]", false, 2, 3,
         "number -1e400 is out of range"},
        {"number beyond a double as a value", R"({"a": 1e99999})", true, 1, 7, "1e99999"},
        {"401 digits", "[" + repeat("9", 401) + "]", false, 1, 2, "is out of range"},
        {"syntax error", R"({"a": })", false, 1, 7, "syntax error while parsing value"},
        {"arrays one past the limit", nestedArrays(limit + 1), false, 1, limit + 1,
         "nested deeper than 512"},
        {"arrays 100,000 deep", nestedArrays(100000), false, 1, limit + 1,
         "nested deeper than 512"},
        {"objects one past the limit", repeat(R"({"a":)", limit + 1) + "1" + repeat("}", limit + 1),
         false, 1, limit * 5 + 1, "nested deeper than 512"},
        {"past the limit on a later line", "[\n" + nestedArrays(limit), false, 2, limit,
         "nested deeper than 512"},
        // A line comment ends at '\r' as well, so the brackets after it are real.
        {"brackets after a comment ended by CR", "// x\r" + nestedArrays(limit + 1), true, 1,
         5 + limit + 1, "nested deeper than 512"},
        {"past the limit after brackets in strings and comments",
         "[\"" + repeat("[{", limit) + "\", \"\\\"" + repeat("[{", limit) + "\", /* " +
             repeat("[{", limit) + " */ // " + repeat("[{", limit) + "\n" + nestedArrays(limit),
         true, 2, limit, "nested deeper than 512"},
        {"comments where they are not allowed", "// x\n1", false, 1, 1, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The two calls return different types, so both are cast to void to give the
            // conditional one type. Comments are off by default.
            c.comments ? (void)parseJson<ordered_json>(c.text, {.comments = true})
                       : (void)parseJson<json>(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.column(), c.column) << e.what();
            EXPECT_THAT(e.reason(), HasSubstr(c.reason));
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ", column " +
                                                 std::to_string(c.column) + ": " + e.reason());
            // Holds for the 401-digit number and the 100,000 brackets as well, so a message cannot
            // grow with its input.
            EXPECT_LT(std::string(e.what()).size(), 300u);
            EXPECT_TRUE(isPrintableAscii(e.what()) ||
                        std::string(e.what()).find("±") != std::string::npos)
                << e.what();
        }
    }
}

TEST(JsonReaderTest, TheBadTokenIsQuotedShortAndPrintable) {
    // The first text would make a message of 100 KB if the bad token were quoted whole; the others
    // would put broken bytes into it.
    const std::vector<std::string> texts = {
        // An unescaped control character at the end of a 100 KB string.
        "\"" + repeat("a", 100000) + "\x01\"",
        // Bytes that are not UTF-8.
        "[\"\xff\xfe\"]",
        "[tru\xc3]",
    };
    for (const std::string& text : texts) {
        try {
            (void)parseJson<json>(text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonParseError& e) {
            EXPECT_LT(std::string(e.what()).size(), 300u);
            EXPECT_TRUE(isPrintableAscii(e.what())) << e.what();
        }
    }
}

TEST(JsonReaderTest, ValidTextReadsAsNlohmannReadsIt) {
    // 18446744073709551615 is the largest unsigned 64-bit integer, and the next number no longer
    // fits and is read as a double. The repeated key "a" checks that duplicates are settled in the
    // same way too.
    const std::vector<std::string> texts = {
        "0",
        "-12",
        "18446744073709551615",
        "18446744073709551616",
        "1.5e308",
        "-0.0",
        R"("caf\u00e9 \n")",
        "null",
        "[]",
        "{}",
        R"({"b": [1, {"c": [true, false, null]}], "a": "x", "z": {}})",
        R"({"a": 1, "a": 2})",
        R"([[], [[]], {"k": [{}]}])",
    };
    for (const std::string& text : texts) {
        // The expected value is what nlohmann makes of the text, for both the sorted and the
        // ordered type.
        EXPECT_EQ(parseJson<json>(text), json::parse(text)) << text;
        EXPECT_EQ(parseJson<ordered_json>(text), ordered_json::parse(text)) << text;
    }
}

TEST(JsonReaderTest, ReadsUpToTheLimitAndSkipsBracketsThatAreNotStructure) {
    const std::size_t limit = kJsonMaxDepth;
    const json deepest = parseJson<json>(nestedArrays(limit));
    std::size_t depth = 0;
    // Steps into the first element until the innermost array, which is empty. That one is counted
    // before the loop stops, as `front` must not be called on an empty array.
    for (const json* v = &deepest; v->is_array(); v = &v->front()) {
        ++depth;
        if (v->empty())
            break;
    }
    EXPECT_EQ(depth, limit);

    const std::string brackets = repeat("[{", limit);
    // The second string opens with an escaped quote. A scan that took it for the end of the string
    // would count the 1,024 brackets after it as structure.
    EXPECT_EQ(parseJson<json>("[\"" + brackets + "\", \"\\\"" + brackets + "\"]").size(), 2u);
    const auto withComments = parseJson<ordered_json>(
        "// " + brackets + "\n{/* " + brackets + " */ \"z\": 1, \"a\": [2]}", {.comments = true});
    // "z" stays ahead of "a", so skipping comments does not disturb the order of keys.
    EXPECT_EQ(withComments.dump(), R"({"z":1,"a":[2]})");
}

TEST(JsonReaderTest, ALowerLimitIsKept) {
    // Depth counts the arrays, not the number inside: `[[1]]` is two deep and just fits, `[[[1]]]`
    // is one too many.
    EXPECT_NO_THROW((void)parseJson<json>("[[1]]", {.maxDepth = 2}));
    EXPECT_THROW((void)parseJson<json>("[[[1]]]", {.maxDepth = 2}), JsonParseError);
}

TEST(JsonExcerptTest, ShortValuesAsTheyAreLongOnesCutOnOneLine) {
    struct Case {
        json value;
        std::string excerpt;
    };
    // The cut results are 40 characters with the dots: a quote, 36 letters and "..." for the
    // string, and 37 characters of the list plus "...". A cut string gets no closing quote.
    const std::vector<Case> cases = {
        {12, "12"},
        {-1.5, "-1.5"},
        {"fast", "\"fast\""},
        {true, "true"},
        {nullptr, "null"},
        {json::parse(R"({"x": [1, "a\nb"]})"), R"({"x":[1,"a\nb"]})"},
        {std::string(100, 'a'), "\"" + std::string(36, 'a') + "..."},
        {json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
         "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonExcerpt(c.value), c.excerpt) << c.value.dump();
}

TEST(JsonExcerptTest, NeverSplitsACharacterOrThrowsOnBrokenText) {
    // 'é' is two bytes; at every offset the cut must fall between characters.
    for (std::size_t pad = 0; pad < 4; ++pad) {
        // Each extra 'a' moves the two-byte characters by one byte, so a cut at a fixed byte would
        // split one for some of the paddings.
        const std::string cut = jsonExcerpt(json(std::string(pad, 'a') + repeat("é", 40)));
        // nlohmann's `dump` throws on invalid UTF-8, which makes it the test for half a character.
        EXPECT_NO_THROW((void)json(cut).dump()) << cut;
    }
    // The stray byte becomes U+FFFD, the replacement character, written as the three bytes EF BF
    // BD.
    EXPECT_EQ(jsonQuoted("a\xff"), "\"a\xEF\xBF\xBD\"");
    EXPECT_EQ(jsonQuoted("a\nb"), R"("a\nb")");
    EXPECT_THAT(jsonQuoted(std::string(1000, '\n'), 60), Not(HasSubstr("\n")));
    // The limit covers the escaped text, where each line break takes two characters, and not the
    // 1,000 characters that went in.
    EXPECT_LE(jsonQuoted(std::string(1000, '\n'), 60).size(), 60u);
}

TEST(JsonExcerptTest, CostDoesNotGrowWithDepth) {
    // Built by hand: the reader would refuse it. The excerpt stops at its limit instead of
    // walking (and recursing through) all of it.
    json value = 1;
    // Each turn wraps the value in one more array. Moving it both ways avoids copying the whole
    // nest every time.
    for (int i = 0; i < 100000; ++i) {
        json outer = json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    // Seven brackets and three dots make up the limit of 10.
    EXPECT_EQ(jsonExcerpt(value, 10), "[[[[[[[...");
}

}  // namespace
}  // namespace engine
