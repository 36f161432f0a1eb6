/*
 * Turns the project file into changes to a layer table, in two stages. Parsing checks shapes and
 * number ranges without needing a table; applying checks names against the layers that the table
 * already holds. Both stages throw at the first problem, naming the file and the key at fault.
 */
#include "engine/assets/project_settings.h"

#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/core/layer_table.h"

namespace engine {

namespace {
constexpr const char* kProjectName = "project";
constexpr const char* kExtension = ".json";

using Kind = ContentError::Kind;

// The object path stays empty, since project settings belong to no scene object.
[[noreturn]] void fail(Kind kind, const std::string& file, const std::string& field,
                       const std::string& detail) {
    throw ContentError(kind, file, "", field, detail);
}
}  // namespace

ProjectSettings parseProjectSettings(const ContentJson& json, const std::string& file) {
    ProjectSettings settings;
    settings.file = file;
    if (!json.is_object())
        fail(Kind::BadFormat, file, "", "expected an object, got " + describeJson(json));
    for (const auto& [key, value] : json.items()) {
        if (key == "layers") {
            if (!value.is_object())
                fail(Kind::BadValue, file, key,
                     "expected an object of layer numbers, got " + describeJson(value));
            for (const auto& [name, number] : value.items()) {
                const std::string field = "layers." + name;
                // The integer test must come first, because the range tests convert the value.
                // They compare as long long, so 4294967304 is refused here rather than narrowed to
                // 8 by the int conversion below.
                if (!number.is_number_integer() || number.get<long long>() < 0 ||
                    number.get<long long>() >= LayerTable::kLayerCount)
                    fail(Kind::BadValue, file, field,
                         "expected a layer number 0..31, got " + describeJson(number));
                // Two names may not share a number: with {"A": 8, "B": 8} the error is reported at
                // layers.B.
                for (const auto& [otherName, otherNumber] : settings.layers)
                    if (otherNumber == number.get<int>())
                        fail(Kind::BadValue, file, field,
                             "layer " + std::to_string(otherNumber) + " is already \"" + otherName +
                                 "\"");
                settings.layers.emplace_back(name, number.get<int>());
            }
        } else if (key == "ignoreCollisions") {
            if (!value.is_array())
                fail(Kind::BadValue, file, key,
                     "expected an array of layer name pairs, got " + describeJson(value));
            for (std::size_t i = 0; i < value.size(); ++i) {
                const ContentJson& pair = value[i];
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                    !pair[1].is_string())
                    fail(Kind::BadValue, file, key + "[" + std::to_string(i) + "]",
                         "expected a pair of layer names, got " + describeJson(pair));
                // The names are not looked up yet, since they may belong to built-in layers that
                // only the table knows.
                settings.ignoreCollisions.emplace_back(pair[0].get<std::string>(),
                                                       pair[1].get<std::string>());
            }
        } else {
            // A misspelled key such as "layer" stops the load instead of being skipped.
            fail(Kind::UnknownField, file, key,
                 "unknown key \"" + key + "\" (keys: layers, ignoreCollisions)");
        }
    }
    return settings;
}

void applyProjectSettings(const ProjectSettings& settings, LayerTable& layers) {
    // Works on a copy, because the checks below can throw halfway through and the caller's table
    // must then be unchanged.
    LayerTable result = layers;
    for (const auto& [name, number] : settings.layers) {
        if (!result.define(number, name))
            fail(Kind::BadValue, settings.file, "layers." + name,
                 "\"" + name + "\" is already layer " + std::to_string(result.nameToLayer(name)));
    }
    // Resets the matrix first, so pairs ignored by an earlier call do not linger. Starting b at a
    // visits each unordered pair once, including a layer with itself.
    for (int a = 0; a < LayerTable::kLayerCount; ++a)
        for (int b = a; b < LayerTable::kLayerCount; ++b)
            result.setCollides(a, b, true);
    for (std::size_t i = 0; i < settings.ignoreCollisions.size(); ++i) {
        const auto& [first, second] = settings.ignoreCollisions[i];
        const int a = result.nameToLayer(first);
        const int b = result.nameToLayer(second);
        // A negative number marks an unknown name. The first name is tested before the second, so
        // it is the one reported when both are unknown.
        for (const auto& [name, number] : {std::pair{&first, a}, std::pair{&second, b}})
            if (number < 0)
                fail(Kind::UnknownLayer, settings.file,
                     "ignoreCollisions[" + std::to_string(i) + "]",
                     "unknown layer \"" + *name + "\"");
        result.setCollides(a, b, false);
    }
    // Reached only when every name and pair was accepted.
    layers = result;
}

void loadProjectSettings(const ContentLibrary& library, LayerTable& layers) {
    if (!library.exists(kProjectName, kExtension))
        return;
    applyProjectSettings(parseProjectSettings(library.readJson(kProjectName, kExtension),
                                              library.fileLabel(kProjectName, kExtension)),
                         layers);
}

}  // namespace engine
