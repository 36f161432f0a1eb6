/*
 * Walks a scene's canvases in drawing order and turns their started, enabled graphics into
 * vertices, indices and batches. For each object it looks up the rectangle, group alpha and
 * outline, then has the image or text builder make a local mesh, which the writer places on the
 * screen once per visible copy. The meshes are scratch buffers reused from graphic to graphic, so
 * one must be written out before the next is built. Output order is paint order, so the sequence
 * of appends matters.
 */
#include "engine/ui/ui_draw_list_builder.h"

#include <array>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_draw_list_builder_image.h"
#include "engine/ui/ui_draw_list_builder_mesh.h"
#include "engine/ui/ui_draw_list_builder_text.h"
#include "engine/ui/ui_draw_order.h"

namespace engine {

namespace {

/// One graphic's triangles and what they sample, ready to be placed once per copy.
struct GraphicMesh {
    // Borrowed from the builder's scratch meshes, so it holds only until the next buildGraphic
    // call.
    const UiLocalMesh* mesh = nullptr;
    std::shared_ptr<const Texture> texture;
    const PixelImage* pixels = nullptr;
    Vec2 screenShift{0.0f};
};

class UiDrawListBuilder {
  public:
    UiDrawListBuilder(FontLibrary& fonts, UiDrawList& out) : fonts_(fonts), writer_(out) {}

    void drawObject(const SceneObject& object) {
        RectTransform* rect = object.getComponent<RectTransform>();
        if (!rect)
            return;
        const float groupAlpha = CanvasGroup::alphaAt(object);
        // Written as a negation so that a NaN alpha is skipped along with zero and negative ones.
        if (!(groupAlpha > 0.0f))
            return;
        const Outline* outline = object.getComponent<Outline>();
        if (outline && !outline->enabled())
            outline = nullptr;
        // Several graphics on one object share its rectangle, outline and group alpha, and are
        // drawn in the order the component list gives them.
        for (const Graphic* graphic : object.getComponents<Graphic>()) {
            // Something made or shown during a frame is drawn from the next: drawn at once, it
            // would show as its template left it, before the start() that fills it in.
            if (!graphic->enabled() || !graphic->hasStarted())
                continue;
            GraphicMesh mesh;
            if (!buildGraphic(*graphic, *rect, mesh))
                continue;
            drawGraphic(*graphic, mesh, outline, groupAlpha, rect->node().localToWorld());
        }
    }

  private:
    bool buildGraphic(const Graphic& graphic, const RectTransform& rect, GraphicMesh& out) {
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            // buildImageMesh only adds triangles, or returns without any, so the previous image's
            // must be removed first.
            imageMesh_.clear();
            buildImageMesh(*image, rect.rect(), imageMesh_);
            out.mesh = &imageMesh_;
            // Without a sprite both texture and pixels stay null, which marks the batch as plain
            // colour.
            if (image->sprite())
                out.texture = image->sprite()->texture();
            return !imageMesh_.empty();
        }
        if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
            if (!buildTextMesh(*text, rect, fonts_, textMesh_))
                return false;
            out.mesh = &textMesh_.mesh;
            out.pixels = textMesh_.atlas;
            out.screenShift = textMesh_.screenShift;
            return true;
        }
        return false;  // a graphic this builder does not know how to draw
    }

    void drawGraphic(const Graphic& graphic, const GraphicMesh& mesh, const Outline* outline,
                     float groupAlpha, const Mat4& toScreen) {
        UiPlacement place;
        place.localToScreen = toScreen;
        place.screenShift = mesh.screenShift;
        if (outline) {
            Color effect = outline->effectColor();
            // An effect alpha of 0.5, a group alpha of 0.5 and a graphic alpha of 0.8 give 0.2
            // with useGraphicAlpha, and 0.25 without.
            effect.w *= groupAlpha * (outline->useGraphicAlpha() ? graphic.alpha() : 1.0f);
            if (effect.w > 0.0f) {
                place.color = effect;
                const Vec2 d = outline->effectDistance();
                // The copies go to the four diagonals, so the signs of the distance do not matter:
                // (1, -1) and (1, 1) give the same set in another order.
                for (const Vec2 offset :
                     {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)}) {
                    place.localOffset = offset;
                    writer_.append(*mesh.mesh, place, mesh.texture, mesh.pixels);
                }
            }
        }
        // The graphic comes after its outline so that it covers the copies. drawColor() already
        // includes the group alpha, so multiplying by groupAlpha here would fade it twice.
        place.color = graphic.drawColor();
        // Clears the shift that the last outline copy left behind.
        place.localOffset = Vec2(0.0f);
        if (place.color.w > 0.0f)
            writer_.append(*mesh.mesh, place, mesh.texture, mesh.pixels);
    }

    FontLibrary& fonts_;
    UiDrawListWriter writer_;
    UiLocalMesh imageMesh_;
    UiTextMesh textMesh_;
};

}  // namespace

// One builder and writer serve the whole scene, so a batch may run on from one canvas into the
// next.
void buildUiDrawList(const Scene& scene, FontLibrary& fonts, UiDrawList& out) {
    out.clear();
    UiDrawListBuilder builder(fonts, out);
    for (const Canvas* canvas : canvasesInDrawOrder(scene))
        for (const SceneObject* object : uiObjectsInDrawOrder(*canvas))
            builder.drawObject(*object);
}

}  // namespace engine
