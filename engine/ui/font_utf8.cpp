#include "engine/ui/font_utf8.h"

namespace engine {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

}  // namespace

char32_t decodeUtf8At(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    ++pos;
    if (lead < 0x80u)
        return lead;

    int length = 0;
    char32_t value = 0;
    // The range the second byte must fall in rules out overlong forms, surrogates and values
    // past U+10FFFF without decoding them first.
    unsigned char low = 0x80u;
    unsigned char high = 0xBFu;
    if (lead >= 0xC2u && lead <= 0xDFu) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0u)
            low = 0xA0u;
        else if (lead == 0xEDu)
            high = 0x9Fu;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0u)
            low = 0x90u;
        else if (lead == 0xF4u)
            high = 0x8Fu;
    } else {
        return kReplacementCharacter;  // a continuation byte on its own, or never valid
    }

    for (int i = 1; i < length; ++i) {
        if (pos >= text.size())
            return kReplacementCharacter;
        const auto byte = static_cast<unsigned char>(text[pos]);
        const bool fits = i == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
        if (!fits)
            return kReplacementCharacter;  // the offending byte starts the next character
        value = (value << 6) | (byte & 0x3Fu);
        ++pos;
    }
    return value;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(decodeUtf8At(text, pos));
    return out;
}

}  // namespace engine
