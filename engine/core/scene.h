#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layer_table.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

class Engine;

/// Owns every scene object; keeps the per-hook lists and runs the passes of the frame.
class Scene {
  public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    LayerTable& layers();
    const LayerTable& layers() const;

    /// A new active object (under `parent`, or at the root). Its components are awake as they
    /// are added, unless a construction is open (see ConstructionScope).
    SceneObject& createObject(std::string name = "GameObject", Node* parent = nullptr);

    /// Marks the object and its sub-tree: they leave queries at once, get no more frame hooks,
    /// routines or contacts, and are torn down (children first) after lateUpdate.
    void destroy(SceneObject& object);
    /// Marks one component for teardown after lateUpdate.
    void destroy(Component& component);
    /// Tears down now (children first). Safe inside a pass.
    void destroyImmediate(SceneObject& object);
    void destroyImmediate(Component& component);
    /// Tears down everything marked so far, including what the teardown itself marks.
    void flushDestroyed();
    /// Marks every object (a scene load).
    void destroyAll();

    /// Root nodes in creation order.
    const std::vector<Node*>& roots() const { return roots_; }
    /// Goes up whenever a node changes parent or a component is added or marked for
    /// destruction: everything a search for a component up the hierarchy depends on, so such a
    /// search can be cached against it.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    /// Goes up only when a node changes parent or place among its siblings: the changes that
    /// reorder objects already in the scene (a new object joins after its future siblings).
    std::uint64_t treeOrderVersion() const { return treeOrderVersion_; }
    std::size_t objectCount() const { return objects_.size(); }

    /// First active object with the tag in scene-tree order, or nullptr. Asked every frame by
    /// cameras and HUDs, so the answer is remembered per tag until something that could change
    /// it happens: a tag, activation or tree order changes, or the found object is destroyed.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    /// A root object's name, or a path "root/child/...", or nullptr; active objects only.
    SceneObject* find(std::string_view path) const;
    /// Components of type T on active objects, in scene-tree order.
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Node* root : roots_) {
            for (T* t : root->sceneObject().getComponentsInChildren<T>(includeInactive))
                out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Node* root : roots_)
            if (T* t = root->sceneObject().getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }

    /// While one of these lives, objects and components created in this scene wait with their
    /// awake / onEnable until the outermost scope closes; then every waiting object that is
    /// active in the hierarchy is woken in tree order. Templates instantiate inside one.
    ///
    /// A hook that throws during the close reaches the caller as it was thrown: close() says so,
    /// and so does the destructor when it does the closing. A scope left by an exception wakes
    /// nothing; the outermost one destroys what was built in it, since that tree is unfinished.
    class ConstructionScope {
      public:
        explicit ConstructionScope(Scene& scene);
        /// Closes the scope if close() was not called, unless an exception is leaving it.
        ~ConstructionScope() noexcept(false);
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

        /// Ends the scope now; when it is the outermost, runs the waiting hooks, which may throw.
        void close();

      private:
        void abandon();
        /// Closes this scope; returns what the outermost one built, no longer waiting, or none.
        std::vector<Ref<SceneObject>> finish();

        Scene& scene_;
        int uncaughtAtOpen_;
        bool open_ = true;
    };

    // Frame passes, called by Engine::tick.
    void runStarts();
    void runHook(FrameHook hook);

  private:
    friend class SceneObject;
    friend class Component;
    friend class Node;

    void registerComponent(Component& component);
    void refreshActivation(SceneObject& root);
    void refreshObject(SceneObject& object);
    void refreshComponent(Component& component);
    void markDestroying(SceneObject& object);
    void teardown(SceneObject& object);
    void teardownComponent(Component& component);
    void removeFromHookLists(Component& component);
    void compactHookLists();
    void addRoot(Node& node);
    void removeRoot(Node& node);
    SceneObject* searchWithTag(std::string_view tag) const;

    struct TagSearch {
        std::string tag;
        Ref<SceneObject> found;
        bool matched;  // tells "nothing matched" from "the match was destroyed"
        std::uint64_t activationVersion;
        std::uint64_t treeOrderVersion;
        std::uint64_t tagVersion;
    };

    Engine* engine_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Node*> roots_;
    std::vector<Component*> hookLists_[kFrameHookCount];
    bool hookListDirty_[kFrameHookCount] = {false, false, false};
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<SceneObject>> constructing_;
    int constructionDepth_ = 0;
    int passDepth_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t treeOrderVersion_ = 0;
    // Moves whenever an object's tag changes.
    std::uint64_t tagVersion_ = 0;
    mutable std::vector<TagSearch> tagSearches_;
    // Moves on every setActive and change of parent; starts above an object's "never asked".
    std::uint64_t activationVersion_ = 1;
};

}  // namespace engine
