#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/content_error.h"

namespace engine {

class Component;
class ComponentRegistry;
class ComponentType;
class ContentLibrary;
class EnumTable;
class LayerTable;
class RecordType;
class SceneObject;

/// The objects and components one instantiation made, by their index in the template, so that
/// reference fields can find their targets.
struct InstanceContext {
    std::vector<SceneObject*> objects;
    std::vector<std::vector<Component*>> components;

    SceneObject* object(int index) const;
    Component* component(int object, int index) const;
};

/// Where a reference field points, found once the whole template is read: an object index and,
/// for component references, the component's index on that object.
struct ReferenceTarget {
    int object = -1;
    int component = -1;
};

/// A reference field's value as written, waiting for the rest of the tree.
struct ReferenceRequest {
    enum class Kind { Object, Node, Component };
    Kind kind = Kind::Object;
    /// "Level1/Door (2)/doorwayLeft" from the template's roots, or "./a", "../b" from the object
    /// that holds the field.
    std::string path;
    /// For component references: the registered type named in the file, or empty for "the first
    /// component of the field's type".
    std::string componentType;
    /// For component references: whether a component of this registered type fits the field.
    std::function<bool(const ComponentType&)> accepts;
    /// The field's component type as messages name it ("Door").
    std::string typeLabel;
};

/// The state of one template read: what it reads against, where it is (for messages), and the
/// references waiting to be resolved.
class ParseContext {
  public:
    struct PendingReference {
        ReferenceRequest request;
        std::shared_ptr<ReferenceTarget> target;
        int fromObject = -1;
        std::string objectPath;
        std::string fieldPath;
    };

    /// Pushes one step of the field path ("Door", "speed", "[2]") while it lives.
    class FieldScope {
      public:
        FieldScope(ParseContext& context, std::string_view step);
        explicit FieldScope(ParseContext& context, std::size_t index);
        ~FieldScope();
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

      private:
        ParseContext& context_;
        std::size_t previousSize_;
    };

    /// `library` may be null; then content-name fields are an error.
    ParseContext(const ComponentRegistry& registry, const LayerTable& layers,
                 ContentLibrary* library, std::string file);

    const ComponentRegistry& registry() const { return registry_; }
    const LayerTable& layers() const { return layers_; }
    ContentLibrary* library() const { return library_; }
    const std::string& file() const { return file_; }

    const std::string& objectPath() const { return objectPath_; }
    int objectIndex() const { return objectIndex_; }
    void setObject(int index, std::string path);
    const std::string& fieldPath() const { return fieldPath_; }

    /// Throws ContentError of `kind` at the current file, object and field.
    [[noreturn]] void fail(ContentError::Kind kind, std::string detail) const;
    /// "content/Level1.json: Level1/Door: Door.speed", for messages that are not ContentErrors.
    std::string location() const;

    /// Looked up in the registry; null when not registered.
    const RecordType* findRecord(std::type_index type) const;
    const EnumTable* findEnum(std::type_index type) const;
    /// The registered name of a component class, or a readable C++ name when it has none.
    std::string componentLabel(std::type_index type) const;

    /// Records a reference from the current object and field; the target is filled in once the
    /// whole tree is read (and before anything is created).
    std::shared_ptr<const ReferenceTarget> addReference(ReferenceRequest request);
    std::vector<PendingReference>& pendingReferences() { return pending_; }

  private:
    const ComponentRegistry& registry_;
    const LayerTable& layers_;
    ContentLibrary* library_;
    std::string file_;
    std::string objectPath_;
    int objectIndex_ = -1;
    std::string fieldPath_;
    std::vector<PendingReference> pending_;
};

/// A C++ type name for messages ("game::Door" rather than its mangled form).
std::string readableTypeName(std::type_index type);

}  // namespace engine
