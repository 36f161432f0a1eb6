/*
 * Parses content text, turning parse failures into ContentError, and words JSON values for error
 * messages.
 */
#include "engine/assets/content_json.h"

#include "engine/assets/content_error.h"
#include "engine/assets/json_excerpt.h"
#include "engine/assets/json_reader.h"

namespace engine {

ContentJson parseContentJson(std::string_view text, const std::string& file) {
    try {
        return parseJson<ContentJson>(text, {.comments = true});
    } catch (const JsonParseError& e) {
        // Object path and field stay empty: the text never became a document, so there is no
        // object to name.
        throw ContentError(ContentError::Kind::BadJson, file, "", "",
                           std::string("bad JSON at ") + e.what());
    }
}

std::string describeJson(const ContentJson& value) {
    switch (value.type()) {
        case ContentJson::value_t::array:
            // Gives the length and not the elements, so [1, 2] reads "an array of 2" and a long
            // list cannot swamp a message.
            return value.empty() ? "an empty array" : "an array of " + std::to_string(value.size());
        case ContentJson::value_t::object:
            return "an object";
        case ContentJson::value_t::null:
            return "null";
        default:
            return jsonExcerpt(value, 40);
    }
}

}  // namespace engine
