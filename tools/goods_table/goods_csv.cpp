/*
 * Turns goods records into CSV text and back. Writing appends each record's fields in header
 * order; reading lets a scanner split the text into fields, checks the header, field count and
 * quoting, then parses the numbers. Whether a field was quoted travels with its text, which is how
 * a null name and an empty one stay apart. Failures in reading surface as GoodsCsvError with a
 * line number, and no partial table is returned.
 */
#include "tools/goods_table/goods_csv.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace game {

namespace Table {

namespace {

// ReadGoodsCsv indexes fields 0 to 8 by hand, so a new column needs changes there, in
// WriteGoodsCsv and in the header text too.
constexpr std::size_t kFieldCount = 9;

// Used for error messages, where the position must match the column; the assertion below checks
// the count alone, not the order.
constexpr const auto& kFieldNames = kGoodsFieldNames;
static_assert(kFieldNames.size() == kFieldCount);

// std::to_chars ignores the locale, so no decimal comma can split a field. It writes no
// terminator, hence the append up to result.ptr.
void appendNumber(std::string& out, auto value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void appendName(std::string& out, const std::optional<std::string>& name) {
    if (!name)
        return;
    // An empty name must go on to the quoted form, since a bare empty field reads back as null.
    if (!name->empty() && name->find_first_of(",\"\r\n") == std::string::npos) {
        out += *name;
        return;
    }
    // The name say "hi" is written as "say ""hi""".
    out += '"';
    for (const char c : *name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

/// One field as read: its text and whether it was quoted.
struct Field {
    std::string text;
    // Tells "" from an empty field, and lets the reader refuse quoted numbers.
    bool quoted = false;
};

/// Splits the text into records of fields, keeping each record's first line number.
class CsvScanner {
  public:
    // Holds a view, not a copy: the text must outlive the scanner.
    explicit CsvScanner(std::string_view text) : text_(text) {}

    // True right after a final line end, so that line end does not start an empty record.
    bool atEnd() const { return pos_ >= text_.size(); }
    // The line where the next record starts, if read before next(); afterwards it has moved on.
    std::size_t line() const { return line_; }

    /// The fields of the next record; the position moves past its line end.
    std::vector<Field> next() {
        // Holds at least one field on return: a blank line gives a single empty field, and a comma
        // at the very end of the text gives an empty last one.
        std::vector<Field> fields;
        for (;;) {
            fields.push_back(field());
            if (pos_ >= text_.size())
                return fields;
            const char c = text_[pos_];
            if (c == ',') {
                ++pos_;
                continue;
            }
            // A line end: "\n" or "\r\n".
            if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
                ++pos_;
            ++pos_;
            ++line_;
            return fields;
        }
    }

  private:
    // Reads one field and leaves the position on the comma or line end after it, or at the end of
    // the text; next() decides what follows.
    Field field() {
        Field f;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            f.quoted = true;
            // A quoted field may span lines, so a missing closing quote is reported where the
            // field opened, not where the text ran out.
            const std::size_t startLine = line_;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    throw GoodsCsvError(startLine, "quoted field has no closing quote");
                const char c = text_[pos_++];
                if (c == '"') {
                    // Two quotes in a row stand for one and the field goes on; a single one closes
                    // it.
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        f.text += '"';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                // Line breaks inside quotes count too, or later errors would name too low a line.
                if (c == '\n')
                    ++line_;
                f.text += c;
            }
            if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
                text_[pos_] != '\r') {
                throw GoodsCsvError(line_, "text after a quoted field's closing quote");
            }
            return f;
        }
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Here a carriage return ends the field only when a newline follows; alone it stays
            // part of the text.
            if (c == ',' || c == '\n' ||
                (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n'))
                break;
            if (c == '"')
                throw GoodsCsvError(line_, "quote inside an unquoted field");
            f.text += c;
            ++pos_;
        }
        return f;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

// Parses the whole field as one number. The index selects the column name for the message, and the
// line is the record's first.
template <typename T>
T parseNumber(const Field& field, std::size_t index, std::size_t line) {
    const std::string& text = field.text;
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    const std::string where = std::string(kFieldNames[index]) + ": \"" + text + "\"";
    // Tested before the general failure so that 3000000000 in an integer column is reported as too
    // large, not as no number.
    if (result.ec == std::errc::result_out_of_range) {
        throw GoodsCsvError(line, where + (std::is_integral_v<T> ? " is not a 32-bit integer"
                                                                 : " is out of range for a float"));
    }
    // The end check catches trailing text: "12x" parses as 12 but stops at the x.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw GoodsCsvError(line, where + " is not a number");
    return value;
}

}  // namespace

// The base class is built first, so the message has copied the problem before it is moved into
// problem_.
GoodsCsvError::GoodsCsvError(std::size_t line, std::string problem)
    : std::runtime_error("line " + std::to_string(line) + ": " + problem),
      line_(line),
      problem_(std::move(problem)) {}

std::string WriteGoodsCsv(std::span<const Goods> goods) {
    std::string out(kGoodsCsvHeader);
    out += '\n';
    for (const Goods& g : goods) {
        appendNumber(out, g.id);
        out += ',';
        appendName(out, g.name);
        // These four columns are adjacent in the header, in this order.
        for (const float value :
             {g.price, g.auctionPriceMin, g.auctionPriceMax, g.auctionPriceMaxFloatMin}) {
            out += ',';
            appendNumber(out, value);
        }
        out += ',';
        appendNumber(out, g.auctionCountMin);
        out += ',';
        appendNumber(out, g.auctionCountMax);
        out += ',';
        appendNumber(out, g.auctionPriceFloat);
        out += '\n';
    }
    return out;
}

std::vector<Goods> ReadGoodsCsv(std::string_view text) {
    CsvScanner scanner(text);
    if (scanner.atEnd())
        throw GoodsCsvError(1, "no header line");
    {
        const std::size_t line = scanner.line();
        // The header is compared after its fields are joined again, so the kind of line end does
        // not matter.
        std::string header;
        const auto fields = scanner.next();
        for (std::size_t i = 0; i < fields.size(); ++i)
            header += (i ? "," : "") + fields[i].text;
        if (header != kGoodsCsvHeader)
            throw GoodsCsvError(
                line, "header is \"" + header + "\", not \"" + std::string(kGoodsCsvHeader) + "\"");
    }
    std::vector<Goods> goods;
    while (!scanner.atEnd()) {
        // Taken before next() moves the scanner, so a record whose name spans lines is reported at
        // its first one.
        const std::size_t line = scanner.line();
        const auto fields = scanner.next();
        // A blank line between records has one field and is refused here.
        if (fields.size() != kFieldCount) {
            throw GoodsCsvError(line, "expected " + std::to_string(kFieldCount) +
                                          " fields, found " + std::to_string(fields.size()));
        }
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            // Column 1 is the name, the one field that may be quoted.
            if (i != 1 && fields[i].quoted)
                throw GoodsCsvError(line, std::string(kFieldNames[i]) + " is quoted");
        }
        Goods g;
        g.id = parseNumber<std::int32_t>(fields[0], 0, line);
        // Otherwise the name stays null.
        if (fields[1].quoted || !fields[1].text.empty())
            g.name = fields[1].text;
        g.price = parseNumber<float>(fields[2], 2, line);
        g.auctionPriceMin = parseNumber<float>(fields[3], 3, line);
        g.auctionPriceMax = parseNumber<float>(fields[4], 4, line);
        g.auctionPriceMaxFloatMin = parseNumber<float>(fields[5], 5, line);
        g.auctionCountMin = parseNumber<std::int32_t>(fields[6], 6, line);
        g.auctionCountMax = parseNumber<std::int32_t>(fields[7], 7, line);
        g.auctionPriceFloat = parseNumber<float>(fields[8], 8, line);
        goods.push_back(std::move(g));
    }
    return goods;
}

}  // namespace Table

}  // namespace game
