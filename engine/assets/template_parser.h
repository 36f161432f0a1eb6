#pragma once

#include <string>
#include <string_view>

#include "engine/assets/content_json.h"
#include "engine/assets/template.h"

namespace engine {

class ComponentRegistry;
class ContentLibrary;
class LayerTable;

/// Reads a template or scene and checks all of it — component types, fields, values, layers and
/// object references — so that instantiating the result cannot fail on content. Throws
/// ContentError naming `file`, the object path and the field. Content-name fields (other
/// templates, materials, ...) load through `library`; without one they are an error.
///
/// The file is one object (a template's root) or an array of objects (a scene's roots):
///
///     {"name": "Door", "tag": "Door", "layer": "Obstacle", "active": true,
///      "position": [0, 0, 5], "rotation": [0, 90, 0], "scale": 1,
///      "components": ["BoxCollider", {"Door": {"speed": 2, "left": "Door/doorwayLeft"}}],
///      "children": [{"name": "doorwayLeft"}]}
Template parseTemplateJson(const ContentJson& json, const std::string& file,
                           const ComponentRegistry& registry, const LayerTable& layers,
                           ContentLibrary* library = nullptr);
/// As above, from JSON text (comments allowed); bad JSON is ContentError(BadJson).
Template parseTemplate(std::string_view jsonText, const std::string& file,
                       const ComponentRegistry& registry, const LayerTable& layers,
                       ContentLibrary* library = nullptr);

/// Lets `library.load<Template>(name)` read `<content>/<name>.json`. `registry` and `layers`
/// must outlive the library's use of them; a layer is looked up when its template is read.
void addTemplateLoader(ContentLibrary& library, const ComponentRegistry& registry,
                       const LayerTable& layers);

}  // namespace engine
