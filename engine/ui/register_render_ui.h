#pragma once

namespace engine {

class ComponentRegistry;
class ContentLibrary;

/// Registers the render and UI components with their scene-set fields, and the enums they use:
///
/// | component | fields |
/// |---|---|
/// | MeshFilter | mesh (content name, e.g. "Primitives/Cube") |
/// | MeshRenderer | material, materials (content names), shadowCastingMode (Off/On), receiveShadows
/// | | Camera | fieldOfView, nearClipPlane, farClipPlane, rect [x, y, w, h], clearFlags,
/// backgroundColor, cullingMask (bits), depthTextureMode (list of Depth/DepthNormals), depth | |
/// Light | color, intensity, shadows | | Canvas | referenceResolution [w, h] or null,
/// matchWidthOrHeight, scaleFactor, sortingOrder | | RectTransform | anchorMin, anchorMax, pivot,
/// anchoredPosition, sizeDelta | | Image | sprite (content name), color, type, fillMethod,
/// fillOrigin, fillAmount, fillClockwise, preserveAspect, raycastTarget | | Text | text, font,
/// fontSize, color, alignment, bestFit, bestFitMinSize, lineSpacing, raycastTarget | | Outline |
/// effectColor, effectDistance, useGraphicAlpha | | CanvasGroup | alpha, interactable,
/// blocksRaycasts, ignoreParentGroups | | Button | interactable |
void registerRenderAndUiComponents(ComponentRegistry& registry);

/// addRenderLoaders and addUiLoaders: textures, materials, meshes, sprites and atlases.
void addRenderAndUiLoaders(ContentLibrary& library);

}  // namespace engine
