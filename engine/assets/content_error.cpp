/*
 * Builds the one-line message of a ContentError and gives its kinds printable names. The message
 * joins the parts that are not empty and escapes their control characters, while the accessors
 * return the parts as they were given.
 */
#include "engine/assets/content_error.h"

namespace engine {

namespace {
// Names in content (keys, object names, layers) may hold any character; a message is one line
// whatever they hold, so control characters are written as escapes.
void appendOneLine(std::string& out, const std::string& part) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : part) {
        // Where char is signed, bytes from 0x80 up (as in UTF-8 text) are negative and would pass
        // the "< 0x20" test below. As unsigned char they are copied unchanged, and 0x1b splits
        // into the digits 1 and b, giving "\x1b".
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7f)
            out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xf];
        else
            out += c;
    }
}

std::string compose(const std::string& file, const std::string& objectPath,
                    const std::string& field, const std::string& detail) {
    std::string out;
    for (const std::string* part : {&file, &objectPath, &field, &detail}) {
        if (part->empty())
            continue;
        // Tests the output and not the position, so the first part present gets no separator even
        // when the file is empty: "", "", "Door.speed", "bad" gives "Door.speed: bad".
        if (!out.empty())
            out += ": ";
        appendOneLine(out, *part);
    }
    return out;
}
}  // namespace

// The base class is initialised before the members, so compose reads the strings before they are
// moved from.
ContentError::ContentError(Kind kind, std::string file, std::string objectPath, std::string field,
                           std::string detail)
    : std::runtime_error(compose(file, objectPath, field, detail)),
      kind_(kind),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      detail_(std::move(detail)) {}

const char* toString(ContentError::Kind kind) {
    switch (kind) {
        case ContentError::Kind::BadName:
            return "BadName";
        case ContentError::Kind::MissingResource:
            return "MissingResource";
        case ContentError::Kind::BadJson:
            return "BadJson";
        case ContentError::Kind::BadFormat:
            return "BadFormat";
        case ContentError::Kind::UnknownComponent:
            return "UnknownComponent";
        case ContentError::Kind::UnknownField:
            return "UnknownField";
        case ContentError::Kind::BadValue:
            return "BadValue";
        case ContentError::Kind::DanglingReference:
            return "DanglingReference";
        case ContentError::Kind::UnknownLayer:
            return "UnknownLayer";
        case ContentError::Kind::ReferenceCycle:
            return "ReferenceCycle";
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers that
    // check switches can warn when a new Kind is not handled.
    return "?";
}

}  // namespace engine
