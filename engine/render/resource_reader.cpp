/*
 * Loads one JSON resource and checks its shape, turning each failed check into an error raised
 * through a shared parse context that knows the file and the current field path.
 */
#include "engine/render/resource_reader.h"

#include <algorithm>

namespace engine {

// Members initialise in declaration order, so registry_ and layers_ are built before context_ is
// given them.
ResourceReader::ResourceReader(ContentLibrary& library, std::string_view name,
                               std::string_view extension)
    : context_(registry_, layers_, &library, library.fileLabel(name, extension)),
      json_(library.readJson(name, extension)) {}

void ResourceReader::requireObject(const ContentJson& value) {
    if (!value.is_object())
        content_detail::failExpected(context_, "an object", value);
}

void ResourceReader::requireArray(const ContentJson& value) {
    if (!value.is_array())
        content_detail::failExpected(context_, "an array", value);
}

void ResourceReader::checkKeys(const ContentJson& object,
                               std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            // The scope must still be alive when fail throws, so that the path ends in the
            // offending key. With "a" and "b" known, the detail reads "unknown field (known: a,
            // b)".
            auto scope = field(key);
            std::string list;
            for (std::string_view k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            fail(ContentError::Kind::UnknownField, "unknown field (known: " + list + ")");
        }
    }
}

void ResourceReader::requireKey(const ContentJson& object, std::string_view key) {
    if (!object.contains(std::string(key))) {
        auto scope = field(key);
        fail(ContentError::Kind::BadFormat, "missing");
    }
}

}  // namespace engine
