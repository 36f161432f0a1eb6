/*
 * Owns the scene's objects and takes their components through awake, enable, start, the frame
 * hooks, disable and destroy. Registering a component puts it in the hook lists and refreshes it;
 * going live queues its start, and the frame passes call only components that are started and
 * live. Plain destruction marks and queues, and the flush does the teardown. Hooks can destroy
 * what a loop is walking, so the loops here hold handles or recheck entries, and hook list slots
 * are nulled until no pass runs.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"

namespace engine {

namespace {
// A snapshot of handles: hooks may add or remove components while the caller loops, and a
// destroyed one then reads as empty instead of dangling.
std::vector<Ref<Component>> componentRefs(const SceneObject& o) {
    std::vector<Ref<Component>> out;
    out.reserve(o.components().size());
    for (const auto& c : o.components())
        out.emplace_back(c.get());
    return out;
}

// Lists a parent before its children, so activation reaches the parent's components first.
void collectPreOrder(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&o);
    for (Node* child : o.node().children())
        collectPreOrder(child->sceneObject(), out);
}
}  // namespace

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    // Plain release: hooks are not run once the engine itself is going away.
    roots_.clear();
    // These lists, like the roots, hold plain pointers into what objects_ owns, so they are
    // emptied before it.
    for (auto& list : hookLists_)
        list.clear();
    objects_.clear();
}

LayerTable& Scene::layers() {
    return engine_->layers();
}
const LayerTable& Scene::layers() const {
    return engine_->layers();
}

SceneObject& Scene::createObject(std::string name, Node* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    // Remembering the index lets teardown take the object out of storage without a search.
    o.storageIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o.node_.parent_ = parent;
        parent->children_.push_back(&o.node_);
        // A child of a dying object goes with it.
        if (parent->sceneObject().destroying_)
            markDestroying(o);
    } else {
        roots_.push_back(&o.node_);
    }
    // Inside a construction scope the object is held back: its components do not awake until the
    // outermost scope ends.
    if (constructionDepth_ > 0) {
        o.constructing_ = true;
        constructing_.emplace_back(&o);
    }
    return o;
}

// Activation -----------------------------------------------------------------------------------

void Scene::registerComponent(Component& c) {
    // Bit h of the mask asks for hook h, so a mask of 5 (binary 101) joins lists 0 and 2. The slot
    // records the position for removal later.
    for (unsigned h = 0; h < kFrameHookCount; ++h) {
        if (c.hookMask_ & (1u << h)) {
            c.hookSlot_[h] = static_cast<int>(hookLists_[h].size());
            hookLists_[h].push_back(&c);
        }
    }
    refreshComponent(c);
}

// Brings a component in line with its object's state: awake at most once, then onEnable or
// onDisable when live_ has to change. Calling it again with nothing changed runs no hook.
void Scene::refreshComponent(Component& c) {
    if (c.tornDown_)
        return;
    Ref<Component> self(&c);
    auto objectActive = [&] {
        const SceneObject& o = *c.owner_;
        return !o.constructing_ && o.activeInHierarchy();
    };
    if (!c.awoken_ && objectActive()) {
        // Set before the call, so a refresh triggered from inside awake does not run awake a
        // second time.
        c.awoken_ = true;
        c.awake();
        if (!self || c.tornDown_)
            return;
    }
    // The object's state is read again here, because awake may have deactivated it or marked the
    // component for destruction.
    const bool shouldLive = c.awoken_ && c.enabled_ && !c.destroying_ && objectActive();
    if (shouldLive && !c.live_) {
        c.live_ = true;
        // Toggling a component several times before the starts run still leaves one queue entry,
        // and a started one never queues again.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(self);
        }
        c.onEnable();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void Scene::refreshObject(SceneObject& o) {
    Ref<SceneObject> self(&o);
    for (auto& c : componentRefs(o)) {
        if (!self)
            return;
        if (c)
            refreshComponent(*c);
    }
    if (self && !o.activeInHierarchy()) {
        // Leaving the active hierarchy stops every routine the object's components own,
        // whether or not the component itself is enabled.
        for (const auto& c : o.components_)
            engine_->routines().stopAll(*c);
    }
}

void Scene::refreshActivation(SceneObject& root) {
    // Collected before any hook runs, so hooks may rearrange the tree without upsetting the walk.
    // Objects destroyed on the way are skipped.
    std::vector<Ref<SceneObject>> order;
    collectPreOrder(root, order);
    for (auto& o : order)
        if (o)
            refreshObject(*o);
}

// Remembers how many exceptions were in flight at opening. Opened at 0 and left at 1, the scope is
// being unwound and abandons its objects; opened at 1 during an unwind and left at 1, it closes
// normally.
Scene::ConstructionScope::ConstructionScope(Scene& scene)
    : scene_(scene), uncaughtAtOpen_(std::uncaught_exceptions()) {
    ++scene_.constructionDepth_;
}

// Allowed to throw because close runs awake and onEnable, whose exceptions must reach the caller.
Scene::ConstructionScope::~ConstructionScope() noexcept(false) {
    if (!open_)
        return;
    // Throwing from here while another exception unwinds would end the program.
    if (std::uncaught_exceptions() > uncaughtAtOpen_)
        abandon();
    else
        close();
}

void Scene::ConstructionScope::close() {
    if (!open_)
        return;
    // finish clears open_ first, so the destructor does nothing more after an explicit close, even
    // if a hook throws here.
    for (auto& o : finish())
        if (o)
            scene_.refreshObject(*o);
}

void Scene::ConstructionScope::abandon() {
    // Nothing here ever woke, so the teardown runs no hooks.
    for (auto& o : finish())
        if (o)
            scene_.destroy(*o);
}

// Ends the scope and hands over the objects built. A nested scope (depth 2 to 1) gets an empty
// list and leaves its objects to the outermost one (1 to 0).
std::vector<Ref<SceneObject>> Scene::ConstructionScope::finish() {
    open_ = false;
    if (--scene_.constructionDepth_ > 0)
        return {};
    std::vector<Ref<SceneObject>> built = std::move(scene_.constructing_);
    scene_.constructing_.clear();
    // The whole tree is complete before the first awake runs.
    for (auto& o : built)
        if (o)
            o->constructing_ = false;
    return built;
}

// Destruction ----------------------------------------------------------------------------------

void Scene::markDestroying(SceneObject& o) {
    // Every object gets its own queue entry, so one moved out of a dying parent before the
    // flush is still torn down.
    o.destroying_ = true;
    // A child destroyed before its parent gets queued twice; the first teardown empties the second
    // handle, and the flush skips it.
    destroyQueue_.emplace_back(&o);
    for (Node* child : o.node_.children())
        markDestroying(child->sceneObject());
}

// Only marks and queues: the object stays in memory, with its handles filled, until flushDestroyed
// or an immediate destroy.
void Scene::destroy(SceneObject& o) {
    if (o.destroying_)
        return;
    markDestroying(o);
}

void Scene::destroy(Component& c) {
    if (c.destroying_ || c.tornDown_)
        return;
    c.destroying_ = true;
    ++hierarchyVersion_;
    componentDestroyQueue_.emplace_back(&c);
}

void Scene::destroyImmediate(SceneObject& o) {
    // Handles are emptied near the end of teardown, so this turns away an object whose removal is
    // already in its last steps.
    if (!o.refsValid())
        return;
    if (!o.destroying_)
        markDestroying(o);
    teardown(o);
    compactHookLists();
}

void Scene::destroyImmediate(Component& c) {
    if (c.tornDown_)
        return;
    c.destroying_ = true;
    ++hierarchyVersion_;
    SceneObject& owner = *c.owner_;
    teardownComponent(c);
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
               list.end());
    compactHookLists();
}

// Repeats until both queues stay empty, since the teardown hooks may destroy further objects or
// components.
void Scene::flushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Moved into a local, so what a hook queues now goes to the member and waits for the next
        // round instead of growing the list being walked.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& c : components)
            if (c)
                destroyImmediate(*c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& o : objects)
            if (o)
                teardown(*o);
    }
    compactHookLists();
}

// Queues every root with its subtree; nothing is torn down before the next flush.
void Scene::destroyAll() {
    const std::vector<Node*> roots = roots_;
    for (Node* r : roots)
        destroy(r->sceneObject());
}

// Runs the final hooks and cuts the component's ties to the scheduler, the hook lists and its
// handles. It does not free the component; the caller erases it from its object.
void Scene::teardownComponent(Component& c) {
    Ref<Component> self(&c);
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
        // The hook may have destroyed this component itself; the empty handle says so before c is
        // touched again.
        if (!self)
            return;
    }
    if (c.awoken_ && !c.tornDown_) {
        c.tornDown_ = true;
        c.onDestroy();
        if (!self)
            return;
    }
    // Also set for a component that never awoke: it gets no onDestroy, and a later refresh must
    // not wake it.
    c.tornDown_ = true;
    engine_->routines().stopAll(c);
    removeFromHookLists(c);
    c.invalidateRefs();
}

// Takes down the subtree from the leaves up and frees the object. Within one object every live
// component gets onDisable before the first onDestroy runs.
void Scene::teardown(SceneObject& o) {
    // A hook may tear down this same object in a nested call. The handle is then empty, and the
    // outer call returns without touching o.
    Ref<SceneObject> self(&o);
    o.destroying_ = true;
    // Children first; loop, since a hook below may add children while we go.
    while (self && !o.node_.children().empty()) {
        SceneObject& child = o.node_.children().back()->sceneObject();
        child.destroying_ = true;
        teardown(child);
    }
    if (!self)
        return;
    for (auto& c : componentRefs(o))
        if (c && c->live_) {
            // Cleared before the hook, so a nested teardown does not call onDisable twice.
            c->live_ = false;
            c->onDisable();
        }
    if (!self)
        return;
    for (auto& c : componentRefs(o))
        if (c && c->awoken_ && !c->tornDown_) {
            c->tornDown_ = true;
            c->onDestroy();
        }
    if (!self)
        return;
    // onDisable and onDestroy may have added children after the first loop, and none may outlive
    // its parent.
    while (!o.node_.children().empty())
        teardown(o.node_.children().back()->sceneObject());
    for (const auto& c : o.components_) {
        c->tornDown_ = true;
        engine_->routines().stopAll(*c);
        removeFromHookLists(*c);
        c->invalidateRefs();
    }
    o.node_.invalidateRefs();
    o.invalidateRefs();
    o.node_.detachFromParent();

    const std::size_t index = o.storageIndex_;
    // The last object fills the gap: with 5 objects, removing index 1 moves the one at 4 into slot
    // 1 and updates its index. The removed object is held locally and freed only when storage is
    // consistent again.
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storageIndex_ = index;
    }
    objects_.pop_back();
    owned->storageIndex_ = static_cast<std::size_t>(-1);
    owned.reset();
}

// Nulls the entries instead of erasing them, so a pass in progress keeps its place and the other
// components' slots stay right.
void Scene::removeFromHookLists(Component& c) {
    for (unsigned h = 0; h < kFrameHookCount; ++h) {
        if (c.hookSlot_[h] >= 0) {
            hookLists_[h][static_cast<std::size_t>(c.hookSlot_[h])] = nullptr;
            c.hookSlot_[h] = -1;
            hookListDirty_[h] = true;
        }
    }
}

// Waits for the outermost pass to end. Then [A, null, B] becomes [A, B], and B's slot changes from
// 2 to 1.
void Scene::compactHookLists() {
    if (passDepth_ > 0)
        return;
    for (unsigned h = 0; h < kFrameHookCount; ++h) {
        if (!hookListDirty_[h])
            continue;
        auto& list = hookLists_[h];
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->hookSlot_[h] = static_cast<int>(i);
        hookListDirty_[h] = false;
    }
}

void Scene::addRoot(Node& node) {
    roots_.push_back(&node);
}

void Scene::removeRoot(Node& node) {
    std::erase(roots_, &node);
}

// Passes ---------------------------------------------------------------------------------------

void Scene::runStarts() {
    // Loop: a start may create components that should start in the same step.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c)
                continue;
            // Cleared before the checks, so a component disabled since it was queued can queue
            // again when it next goes live.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->destroying_ || c->owner_->destroying_)
                continue;
            c->started_ = true;
            c->start();
        }
    }
}

void Scene::runHook(FrameHook hook) {
    const unsigned h = static_cast<unsigned>(hook);
    auto& list = hookLists_[h];
    ++passDepth_;
    // Index loop: the list may grow during the pass; what joins now is not started yet and
    // is skipped. Entries torn down during the pass read as nullptr.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // isDestroying() spelled out: this runs per component per hook, and that call is out
        // of line.
        if (!c || !c->started_ || !c->live_ || c->destroying_ || c->owner_->destroying_)
            continue;
        switch (hook) {
            case FrameHook::FixedUpdate:
                c->fixedUpdate();
                break;
            case FrameHook::Update:
                c->update();
                break;
            case FrameHook::LateUpdate:
                c->lateUpdate();
                break;
        }
    }
    --passDepth_;
    compactHookLists();
}

// Lookups --------------------------------------------------------------------------------------

SceneObject* Scene::findWithTag(std::string_view tag) const {
    // Every new object carries the default tag, so that answer could change with any creation.
    if (tag == SceneObject::kDefaultTag)
        return searchWithTag(tag);
    auto entry = std::find_if(tagSearches_.begin(), tagSearches_.end(),
                              [&](const TagSearch& s) { return s.tag == tag; });
    if (entry != tagSearches_.end() && entry->activationVersion == activationVersion_ &&
        entry->treeOrderVersion == treeOrderVersion_ && entry->tagVersion == tagVersion_) {
        // Nothing became a match, nothing moved ahead of the one found and it is still active
        // with its tag; only its destruction (which moves no version) leaves to check.
        if (!entry->matched)
            return nullptr;
        // When the object found before has been destroyed, control falls through to a fresh
        // search, which may find another match.
        if (SceneObject* found = entry->found.get(); found && !found->destroying_)
            return found;
    }
    SceneObject* found = searchWithTag(tag);
    if (entry == tagSearches_.end())
        entry = tagSearches_.insert(tagSearches_.end(),
                                    TagSearch{std::string(tag), {}, false, 0, 0, 0});
    entry->found = Ref<SceneObject>(found);
    // A miss is remembered too. The flag tells it apart from a match since destroyed, as the
    // handle is empty in both cases.
    entry->matched = found != nullptr;
    entry->activationVersion = activationVersion_;
    entry->treeOrderVersion = treeOrderVersion_;
    entry->tagVersion = tagVersion_;
    return found;
}

SceneObject* Scene::searchWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    for (Node* root : roots_) {
        root->sceneObject().visit(false, [&](const SceneObject& o) {
            if (o.compareTag(tag))
                found = const_cast<SceneObject*>(&o);
            // False ends the walk at the first match; the loop over the roots then stops as well.
            return found == nullptr;
        });
        if (found)
            break;
    }
    return found;
}

// Walks the tree under every root on each call; nothing is cached.
std::vector<SceneObject*> Scene::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Node* root : roots_)
        root->sceneObject().visit(false, [&](const SceneObject& o) {
            if (o.compareTag(tag))
                out.push_back(const_cast<SceneObject*>(&o));
            return true;
        });
    return out;
}

// Splits the path at the first slash: "Room/Door/Knob" looks for a root "Room" and asks its node
// for "Door/Knob". Root names may repeat, so when one root lacks the rest, the next of that name
// is tried.
SceneObject* Scene::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Node* root : roots_) {
        SceneObject& o = root->sceneObject();
        if (o.name() != first || o.destroying_ || !o.activeSelf())
            continue;
        if (slash == std::string_view::npos)
            return &o;
        Node* n = root->find(path.substr(slash + 1));
        if (n && n->sceneObject().activeInHierarchy() && !n->sceneObject().destroying_)
            return &n->sceneObject();
    }
    return nullptr;
}

}  // namespace engine
