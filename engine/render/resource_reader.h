#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_json.h"
#include "engine/assets/content_library.h"
#include "engine/assets/parse_context.h"
#include "engine/assets/value_reader.h"
#include "engine/core/layer_table.h"

namespace engine {

/// Reads the fields of one resource file (a material, an atlas, a sprite) with the same value
/// forms as templates (numbers, "[r, g, b, a]" or "#rrggbb" colours, content names), and reports
/// a bad one as a ContentError naming the file and the field path ("colors._Color",
/// "sprites[2].rect").
class ResourceReader {
  public:
    /// `extension` with its dot: ".material.json".
    ResourceReader(ContentLibrary& library, std::string_view name, std::string_view extension);

    /// The file, parsed; ContentError when it is missing or not JSON.
    const ContentJson& json() const { return json_; }
    const std::string& file() const { return context_.file(); }

    /// Enters the field path step while it lives ("colors", then "_Color").
    ParseContext::FieldScope field(std::string_view step) {
        return ParseContext::FieldScope(context_, step);
    }
    ParseContext::FieldScope field(std::size_t index) {
        return ParseContext::FieldScope(context_, index);
    }

    /// `value` as a V, at the current field path (content names load through the library).
    template <class V>
    V read(const ContentJson& value) {
        return ValueReader<V>::read(value, context_)(InstanceContext{});
    }
    /// `object[key]` as a V at the path "<current>.key".
    template <class V>
    V read(const ContentJson& object, std::string_view key) {
        auto scope = field(key);
        return read<V>(object.at(std::string(key)));
    }

    /// BadValue unless `value` is a JSON object.
    void requireObject(const ContentJson& value);
    /// BadValue unless `value` is an array.
    void requireArray(const ContentJson& value);
    /// UnknownField for a key of `object` not in `known`.
    void checkKeys(const ContentJson& object, std::initializer_list<std::string_view> known);
    /// BadFormat unless `object` has `key`.
    void requireKey(const ContentJson& object, std::string_view key);

    /// Throws at the current field path.
    [[noreturn]] void fail(ContentError::Kind kind, std::string detail) const {
        context_.fail(kind, std::move(detail));
    }

  private:
    ComponentRegistry registry_;  // empty: resource files use no components, enums or records
    LayerTable layers_;
    ParseContext context_;
    ContentJson json_;
};

}  // namespace engine
