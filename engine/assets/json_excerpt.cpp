#include "engine/assets/json_excerpt.h"

namespace engine {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Writes until the text is one byte past the limit, then ignores the rest: that byte is enough
// to know the excerpt must be cut.
class ExcerptWriter {
  public:
    explicit ExcerptWriter(std::size_t maxChars) : limit_(maxChars) {}

    template <class Json>
    void value(const Json& v) {
        if (full())
            return;
        if (v.is_object()) {
            put("{");
            bool first = true;
            for (auto it = v.begin(); it != v.end() && !full(); ++it) {
                put(first ? "" : ",");
                first = false;
                string(it.key());
                put(":");
                value(it.value());  // each level costs at least its bracket, so depth <= limit
            }
            put("}");
        } else if (v.is_array()) {
            put("[");
            bool first = true;
            for (auto it = v.begin(); it != v.end() && !full(); ++it) {
                put(first ? "" : ",");
                first = false;
                value(*it);
            }
            put("]");
        } else if (v.is_string()) {
            string(v.template get_ref<const typename Json::string_t&>());
        } else {
            put(v.dump());
        }
    }

    void string(std::string_view s) {
        if (full())
            return;
        // Escaping only makes text longer, so this many bytes of `s` already pass the limit;
        // taking the rest of a character keeps it whole for the escaper.
        std::size_t take = std::min(s.size(), limit_ + 2 - out_.size());
        while (take < s.size() && isContinuationByte(s[take]))
            ++take;
        put(nlohmann::json(std::string(s.substr(0, take)))
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    std::string finish() {
        if (out_.size() <= limit_)
            return std::move(out_);
        std::size_t cut = limit_ >= 3 ? limit_ - 3 : 0;
        while (cut > 0 && isContinuationByte(out_[cut]))
            --cut;
        out_.resize(cut);
        return out_ + "...";
    }

  private:
    bool full() const { return out_.size() > limit_; }
    void put(std::string_view s) {
        if (!full())
            out_ += s;
    }

    std::size_t limit_;
    std::string out_;
};

}  // namespace

template <class Json>
std::string jsonExcerpt(const Json& value, std::size_t maxChars) {
    ExcerptWriter writer(maxChars);
    writer.value(value);
    return writer.finish();
}

template std::string jsonExcerpt<nlohmann::json>(const nlohmann::json&, std::size_t);
template std::string jsonExcerpt<nlohmann::ordered_json>(const nlohmann::ordered_json&,
                                                         std::size_t);

std::string jsonQuoted(std::string_view text, std::size_t maxChars) {
    ExcerptWriter writer(maxChars);
    writer.string(text);
    return writer.finish();
}

}  // namespace engine
