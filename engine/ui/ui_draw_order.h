#pragma once

#include <vector>

namespace engine {

class Canvas;
class Scene;
class SceneObject;

/// Enabled canvases on active objects, in the order they draw: by sortingOrder, ties in
/// scene-tree order.
std::vector<Canvas*> canvasesInDrawOrder(const Scene& scene);

/// The canvas's object and its active descendants in the order they draw, back to front: a
/// parent before its children, children in sibling order. The sub-tree of a nested enabled
/// canvas is left out: it draws as a canvas of its own.
std::vector<SceneObject*> uiObjectsInDrawOrder(const Canvas& canvas);

}  // namespace engine
