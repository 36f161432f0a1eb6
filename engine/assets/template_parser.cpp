/*
 * Turns template or scene JSON into a flat, checked Template in two passes over one shared
 * ParseContext. The first pass walks the JSON depth first, appends each object after its parent
 * and reads its components; references to objects are queued in the context, since a target may
 * come later in the file. The second pass follows each queued path through the finished object
 * list and writes the indices it finds into the reference, so it must run after the whole file is
 * read. A failure in either pass throws, so no partly filled Template is returned.
 */
#include "engine/assets/template_parser.h"

#include <memory>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/parse_context.h"
#include "engine/assets/value_reader.h"
#include "engine/core/layer_table.h"

namespace engine {

namespace {

// Text for the unknown-key message only. readObject tests the keys one by one, so a key added
// there must be added here too for the message to stay right.
constexpr const char* kObjectKeys =
    "name, tag, layer, active, position, rotation, scale, components, children";

using Kind = ContentError::Kind;

// Cuts at each slash and keeps empty steps: "Level1/Door" gives "Level1" and "Door", while "Door/"
// gives "Door" and "". The result has at least one step, which lets resolve call front() without a
// check.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos)
            return steps;
        start = slash + 1;
    }
}

// Serves one parse. Objects are addressed by index rather than by pointer, because the vector that
// holds them may move its elements as it grows.
class TemplateReader {
  public:
    TemplateReader(ParseContext& context, Template& out) : context_(context), out_(out) {}

    // A lone object becomes the single root. An empty array passes and gives a template without
    // objects.
    void readFile(const ContentJson& json) {
        if (json.is_object()) {
            readObject(json, -1);
        } else if (json.is_array()) {
            for (std::size_t i = 0; i < json.size(); ++i) {
                // Reading the previous root left the context on the last object of its subtree;
                // without this reset, an error in the next entry would be blamed on that object.
                context_.setObject(-1, "");
                if (!json[i].is_object()) {
                    ParseContext::FieldScope scope(context_, i);
                    failNotObject(json[i]);
                }
                readObject(json[i], -1);
            }
        } else {
            context_.fail(Kind::BadFormat, "a template is an object or an array of objects, got " +
                                               describeJson(json));
        }
        context_.setObject(-1, "");
    }

    // Child lists are filled in index order, which is also file order, so among siblings of the
    // same name resolve finds the first one in the file.
    void resolveReferences() {
        children_.assign(out_.objects.size(), {});
        for (std::size_t i = 0; i < out_.objects.size(); ++i) {
            const int parent = out_.objects[i].parent;
            if (parent >= 0)
                children_[static_cast<std::size_t>(parent)].push_back(static_cast<int>(i));
        }
        for (auto& pending : context_.pendingReferences())
            resolve(pending);
    }

  private:
    [[noreturn]] void failNotObject(const ContentJson& json) {
        context_.fail(Kind::BadFormat, "expected an object, got " + describeJson(json));
    }

    // The context's object is the parent's (or none, for a root) on entry.
    void readObject(const ContentJson& json, int parent) {
        if (!json.is_object())
            failNotObject(json);
        // The new index is the list's size before the append. Appending here, ahead of the
        // recursion into children, is what puts a parent before its children.
        const int index = static_cast<int>(out_.objects.size());
        out_.objects.emplace_back();
        out_.objects.back().parent = parent;
        if (parent < 0)
            out_.roots.push_back(index);

        // The name is read ahead of the other keys, wherever it stands in the JSON, because the
        // object path used in later error messages is built from it.
        std::string name = "GameObject";
        if (auto it = json.find("name"); it != json.end()) {
            ParseContext::FieldScope scope(context_, "name");
            name = content_detail::readString(*it, context_);
        }
        // Under a parent with path "Level1", the name "Door" gives "Level1/Door". The local copy
        // stays valid while the child loop grows the object list; a reference into the list would
        // not.
        std::string path = parent < 0 ? name : object(parent).path + "/" + name;
        object(index).name = std::move(name);
        object(index).path = path;
        context_.setObject(index, path);

        for (const auto& [key, value] : json.items()) {
            if (key == "name" || key == "children")
                continue;
            if (key == "components") {
                readComponents(value, index);
                continue;
            }
            ParseContext::FieldScope scope(context_, key);
            TemplateObject& o = object(index);
            if (key == "tag") {
                o.tag = content_detail::readString(value, context_);
            } else if (key == "layer") {
                const std::string layer = content_detail::readString(value, context_);
                o.layer = context_.layers().nameToLayer(layer);
                // A negative layer means the name was not found, so it is refused before it can
                // end up in a finished template.
                if (o.layer < 0)
                    context_.fail(Kind::UnknownLayer, "unknown layer \"" + layer + "\"");
            } else if (key == "active") {
                o.active = content_detail::readBool(value, context_);
            } else if (key == "position") {
                content_detail::readFloats(value, context_, 3, &o.position[0]);
            } else if (key == "rotation") {
                o.rotation = content_detail::readRotation(value, context_);
            } else if (key == "scale") {
                // One number scales all three axes: 2 gives (2, 2, 2).
                if (value.is_number())
                    o.scale = Vec3(content_detail::readFloat(value, context_));
                else
                    content_detail::readFloats(value, context_, 3, &o.scale[0]);
            } else {
                context_.fail(Kind::UnknownField,
                              "unknown key \"" + key + "\" (keys: " + kObjectKeys + ")");
            }
        }

        // Children come last because each readObject call appends to the object list and moves the
        // context to another object. By now this object's own keys are done.
        if (auto it = json.find("children"); it != json.end()) {
            if (!it->is_array()) {
                ParseContext::FieldScope scope(context_, "children");
                context_.fail(Kind::BadFormat,
                              "expected an array of objects, got " + describeJson(*it));
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                // Back to this object, as the previous child's subtree has moved the context on.
                context_.setObject(index, path);
                if (!(*it)[i].is_object()) {
                    ParseContext::FieldScope scope(context_, "children");
                    ParseContext::FieldScope item(context_, i);
                    failNotObject((*it)[i]);
                }
                readObject((*it)[i], index);
            }
        }
    }

    // Appends the components in file order; resolve later stores positions in this list as
    // component indices, so the order must not change afterwards.
    void readComponents(const ContentJson& list, int index) {
        if (!list.is_array()) {
            ParseContext::FieldScope scope(context_, "components");
            context_.fail(Kind::BadFormat,
                          "expected an array of components, got " + describeJson(list));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ContentJson& item = list[i];
            std::string typeName;
            const ContentJson* fields = nullptr;
            if (item.is_string()) {
                typeName = item.get<std::string>();
            } else if (item.is_object() && item.size() == 1) {
                // Exactly one key is allowed, so the first entry is the whole component: {"Door":
                // {"speed": 2}} gives the type name "Door" and its fields object.
                typeName = item.begin().key();
                fields = &item.begin().value();
            } else {
                // No type name is known yet, so the error is placed by list name and index
                // instead.
                ParseContext::FieldScope scope(context_, "components");
                ParseContext::FieldScope at(context_, i);
                context_.fail(
                    Kind::BadFormat,
                    "a component is \"Type\" or {\"Type\": {fields}}, got " + describeJson(item));
            }
            ParseContext::FieldScope scope(context_, typeName);
            const ComponentType* type = context_.registry().find(typeName);
            if (!type)
                context_.fail(Kind::UnknownComponent,
                              "unknown component type \"" + typeName + "\"");

            TemplateComponent component;
            component.type = type;
            // {"Door": null} means the same as the plain string "Door": enabled, with no field
            // assigned.
            if (fields && !fields->is_null()) {
                if (!fields->is_object())
                    content_detail::failExpected(context_, "an object of fields", *fields);
                // This key sets the component's own flag and is not one of the type's fields, so
                // it is read here and its name is handed to the field reader separately.
                if (auto enabled = fields->find("enabled"); enabled != fields->end()) {
                    ParseContext::FieldScope at(context_, "enabled");
                    component.enabled = content_detail::readBool(*enabled, context_);
                }
                component.fields =
                    type->fields().readObject(*fields, context_, typeName, {"enabled"});
            }
            object(index).components.push_back(std::move(component));
        }
    }

    // Walks the path one step at a time with `current` as the object reached so far, then picks a
    // component if the reference asks for one.
    void resolve(ParseContext::PendingReference& pending) {
        const ReferenceRequest& request = pending.request;
        // Uses the object and field paths saved with the reference, since the context has moved on
        // from the place where it was read.
        const auto fail = [&](Kind kind, const std::string& detail) {
            throw ContentError(kind, out_.file, pending.objectPath, pending.fieldPath, detail);
        };
        const std::string quoted = "\"" + request.path + "\"";
        const std::vector<std::string> steps = splitPath(request.path);

        int current = -1;
        std::size_t next = 0;
        // Relative paths start at the object that holds the reference. `next` stays 0, so the loop
        // below handles this first step as well: "../Left" climbs to the parent, then finds its
        // child "Left".
        if (steps.front() == "." || steps.front() == "..") {
            current = pending.fromObject;
        } else {
            // Any other first step must name a root, and the first match in file order wins. That
            // step is then used up, so the loop starts at 1.
            for (int root : out_.roots)
                if (object(root).name == steps.front()) {
                    current = root;
                    break;
                }
            if (current < 0)
                fail(Kind::DanglingReference, "no object " + quoted + " in this template");
            next = 1;
        }
        for (; next < steps.size(); ++next) {
            const std::string& step = steps[next];
            if (step == ".")
                continue;
            if (step == "..") {
                // A root's parent is -1, so climbing past it must fail here, before `current` is
                // used as an index again.
                current = object(current).parent;
                if (current < 0)
                    fail(Kind::DanglingReference, quoted + " goes above the template's roots");
                continue;
            }
            int found = -1;
            for (int child : children_[static_cast<std::size_t>(current)])
                if (object(child).name == step) {
                    found = child;
                    break;
                }
            if (found < 0)
                fail(Kind::DanglingReference, "no object " + quoted + " in this template");
            current = found;
        }
        // A reference to an object is complete with this index; one to a component still needs its
        // place in the object's list.
        pending.target->object = current;
        if (request.kind != ReferenceRequest::Kind::Component)
            return;

        const auto& components = object(current).components;
        const ComponentType* wanted = nullptr;
        // A type named in the reference must be registered and must also be one the field accepts.
        // With the components BoxCollider and Door, naming "Door" stores component index 1.
        if (!request.componentType.empty()) {
            wanted = context_.registry().find(request.componentType);
            if (!wanted)
                fail(Kind::UnknownComponent,
                     "unknown component type \"" + request.componentType + "\"");
            if (!request.accepts(*wanted))
                fail(Kind::BadValue, request.componentType + " is not a " + request.typeLabel);
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            const ComponentType& type = *components[i].type;
            // Without a named type, the first component the field accepts is taken. Named types
            // are compared by address, which works because both pointers come from the same
            // registry.
            if (wanted ? &type == wanted : request.accepts(type)) {
                pending.target->component = static_cast<int>(i);
                return;
            }
        }
        fail(Kind::DanglingReference,
             quoted + " has no " + (wanted ? wanted->name() : request.typeLabel) + " component");
    }

    // The returned reference is good only until the next object is appended, so fetch it again
    // after a readObject call.
    TemplateObject& object(int index) { return out_.objects[static_cast<std::size_t>(index)]; }

    ParseContext& context_;
    Template& out_;
    // Child indices by parent index, filled by resolveReferences; empty while the file is still
    // being read.
    std::vector<std::vector<int>> children_;
};

}  // namespace

// The order matters: `file` is set first because resolve quotes it in errors, and references are
// resolved once the object list is complete.
Template parseTemplateJson(const ContentJson& json, const std::string& file,
                           const ComponentRegistry& registry, const LayerTable& layers,
                           ContentLibrary* library) {
    Template out;
    out.file = file;
    ParseContext context(registry, layers, library, file);
    TemplateReader reader(context, out);
    reader.readFile(json);
    reader.resolveReferences();
    return out;
}

Template parseTemplate(std::string_view jsonText, const std::string& file,
                       const ComponentRegistry& registry, const LayerTable& layers,
                       ContentLibrary* library) {
    return parseTemplateJson(parseContentJson(jsonText, file), file, registry, layers, library);
}

void addTemplateLoader(ContentLibrary& library, const ComponentRegistry& registry,
                       const LayerTable& layers) {
    // Passes on the library the loader is called with, so content named inside the template loads
    // through that same library.
    library.setLoader<Template>([&registry, &layers](ContentLibrary& lib, const std::string& name) {
        return std::make_shared<const Template>(parseTemplateJson(
            lib.readJson(name, ".json"), lib.fileLabel(name, ".json"), registry, layers, &lib));
    });
}

}  // namespace engine
