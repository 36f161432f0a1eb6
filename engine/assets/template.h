#pragma once

#include <string>
#include <vector>

#include "engine/assets/field_set.h"
#include "engine/core/math.h"

namespace engine {

class ComponentType;

/// One component of a template object: its type and its field values, already checked.
struct TemplateComponent {
    const ComponentType* type = nullptr;
    bool enabled = true;
    /// In file order; applied to the new component before any awake.
    std::vector<FieldAssign> fields;
};

/// One object of a template. Defaults are those of a new scene object.
struct TemplateObject {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    /// Index of the parent in Template::objects, or -1 for a root.
    int parent = -1;
    std::vector<TemplateComponent> components;
    /// "Level1/Door (2)", for messages.
    std::string path;
};

/// A template or scene as read and checked from its file: every object in pre-order (each
/// parent before its children, siblings in file order). Immutable once read; instantiate it
/// any number of times. It points into the ComponentRegistry it was read with, which must
/// outlive it.
struct Template {
    /// "content/Level1.json", for messages.
    std::string file;
    std::vector<TemplateObject> objects;
    /// Indices of the root objects, in file order.
    std::vector<int> roots;
};

}  // namespace engine
