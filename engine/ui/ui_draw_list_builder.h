#pragma once

namespace engine {

class FontLibrary;
class Scene;
struct UiDrawList;

/// Fills `out` (cleared first) with what the scene's canvases show, back to front: every enabled
/// canvas on an active object by sortingOrder (ties in scene-tree order), and in each its UI
/// tree in scene-tree order (a parent before its children, children in sibling order; a nested
/// canvas draws as a canvas of its own).
///
/// Each enabled Image and Text on an active object with a RectTransform, once started (a panel
/// opened during a frame first shows on the next, after its start()), is drawn over its
/// rectangle through its node's world matrix (an image with neither a sprite nor a colour given
/// is an empty slot and draws nothing), so scaled or rotated nodes show as such. Colours
/// are drawColor() (canvas-group alpha included). An enabled Outline on the same object first
/// draws the graphic four more times, shifted by (+-x, +-y) of its effectDistance in the node's
/// local units, in its effectColor (alpha times the graphic's own when useGraphicAlpha, and
/// times the canvas groups'). Fully transparent parts are left out. Consecutive parts that
/// sample the same texture or glyph atlas share one batch.
///
/// Glyphs are baked on the way (see FontLibrary::beginFrame for when atlases may change).
void buildUiDrawList(const Scene& scene, FontLibrary& fonts, UiDrawList& out);

}  // namespace engine
