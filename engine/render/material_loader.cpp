/*
 * Builds a Material from a named JSON resource: the root object and its keys are checked first,
 * then each table is copied in through the Material's setters. Each key is optional, and an absent
 * one leaves the Material's default in place. forEntries walks the five keyed tables, while
 * keywords are read as one list. The result is returned as a pointer to const, so its users can
 * share it but not change it.
 */
#include "engine/render/material_loader.h"

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/render/resource_reader.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

/// Calls `each(key, value)` for every entry of the object at `key`, inside its field scope.
void forEntries(ResourceReader& reader, const ContentJson& json, std::string_view key,
                const std::function<void(const std::string&, const ContentJson&)>& each) {
    auto it = json.find(std::string(key));
    // A missing table is no error: the callback simply does not run.
    if (it == json.end())
        return;
    // Both scopes are named locals so that they last while values are read; an unnamed temporary
    // would end at its semicolon. The inner one closes before the next entry opens its own.
    auto scope = reader.field(key);
    reader.requireObject(*it);
    for (const auto& [property, value] : it->items()) {
        auto inner = reader.field(property);
        each(property, value);
    }
}

}  // namespace

std::shared_ptr<const Material> loadMaterial(ContentLibrary& library, const std::string& name) {
    ResourceReader reader(library, name, ".material.json");
    const ContentJson& json = reader.json();
    reader.requireObject(json);
    reader.checkKeys(json, {"shader", "renderQueue", "floats", "ints", "colors", "textures",
                            "keywords", "tags"});

    auto material = std::make_shared<Material>();
    material->setName(name);
    if (json.contains("shader"))
        material->setShader(reader.read<std::string>(json, "shader"));
    if (json.contains("renderQueue"))
        material->setRenderQueue(reader.read<int>(json, "renderQueue"));
    forEntries(reader, json, "floats", [&](const std::string& p, const ContentJson& v) {
        material->setFloat(p, reader.read<float>(v));
    });
    forEntries(reader, json, "ints", [&](const std::string& p, const ContentJson& v) {
        material->setInt(p, reader.read<int>(v));
    });
    forEntries(reader, json, "colors", [&](const std::string& p, const ContentJson& v) {
        material->setColor(p, reader.read<Color>(v));
    });
    forEntries(reader, json, "textures", [&](const std::string& p, const ContentJson& v) {
        // A value that reads as null adds no property, because setTexture takes null as a removal.
        material->setTexture(p, reader.read<std::shared_ptr<const Texture>>(v));
    });
    forEntries(reader, json, "tags", [&](const std::string& p, const ContentJson& v) {
        material->setOverrideTag(p, reader.read<std::string>(v));
    });
    if (json.contains("keywords")) {
        // The loop keeps the returned vector alive until it ends. A keyword listed twice is
        // enabled once.
        for (const std::string& k : reader.read<std::vector<std::string>>(json, "keywords"))
            material->enableKeyword(k);
    }
    return material;
}

}  // namespace engine
