#pragma once

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/render/text_mesh.h"

namespace game {

/// One doorway of a door, as the scene sets it up.
struct DoorwayInfo {
    /// The doorway itself: its name tells left ("doorwayLeft") from right, it carries the
    /// doorway's trigger (tag "Doorway"), and each direct child carries one mesh renderer of the
    /// frame, which takes the door colour.
    engine::Ref<engine::Node> transform;
    /// The goods item shown in the doorway; its parent node is the item holder. Replaced each
    /// time the door rises.
    engine::Ref<engine::Node> showItem;
    /// The label that shows the goods' name, or none.
    engine::Ref<engine::TextMesh> showItemNameText;
};

}  // namespace game
