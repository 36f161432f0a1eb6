#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Node;
class Scene;
class SceneObject;
struct Template;

/// Builds the template's one root and its whole tree under `parent` (nullptr: at the scene's
/// root), its local pose as the file gives it. Every field is set and every reference resolved
/// before any hook runs; then, before this returns, awake and onEnable run on every component
/// whose object is active in the hierarchy. Objects created inactive get awake at their first
/// activation. Throws ContentError, creating nothing, when the template has not exactly one
/// root. Returns nullptr only if a hook destroyed the root immediately.
SceneObject* instantiate(const Template& source, Scene& scene, Node* parent = nullptr);

/// As above, with the root placed at a world position and rotation before any hook runs.
SceneObject* instantiate(const Template& source, Scene& scene, const Vec3& position,
                         const Quat& rotation, Node* parent = nullptr);

/// Every root of a template or scene, in file order, built as one construction: references
/// may cross between roots, and no hook runs before all of them exist.
std::vector<SceneObject*> instantiateAll(const Template& source, Scene& scene,
                                         Node* parent = nullptr);

}  // namespace engine
