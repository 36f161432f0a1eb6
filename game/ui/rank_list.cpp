/*
 * Reveals leaderboard rows one at a time from a queue shared by all panels. Entries arrive through
 * AddRank; a countdown in update takes the oldest, finds its row by rank, fills in the texts and
 * starts the pop. Destroying a panel empties the shared queue, so entries have to be added after
 * the previous panel is gone.
 */
#include "game/ui/rank_list.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/common.h"

namespace game {

namespace {

void setChildText(engine::Node& row, const char* child, std::string text) {
    engine::Node* n = NodeExtensions::GetChildByName(&row, child);
    if (!n)
        return;
    if (auto* label = n->sceneObject().getComponent<engine::Text>())
        label->setText(std::move(text));
}

}  // namespace

void RankList::AddRank(RankInfo info) {
    rankInfos.push_back(std::move(info));
}

void RankList::start() {
    // Only the alpha changes: the rows stay active, and a child without a canvas group stays
    // visible.
    for (engine::Node* child : node().children())
        if (auto* group = child->sceneObject().getComponent<engine::CanvasGroup>())
            group->setAlpha(0.0f);
}

void RankList::update() {
    rankWaitTimeCur -= engine().time().deltaTime();
    if (rankWaitTimeCur <= 0.0f) {
        // The countdown restarts in full and carries no remainder over, so a one-second frame
        // still shows a single row.
        rankWaitTimeCur = rankWaitTime;
        showNextRank();
    }
}

void RankList::onDestroy() {
    rankInfos.clear();
}

void RankList::showNextRank() {
    if (rankInfos.empty())
        return;
    // Copied out because the erase on the next line would leave a reference dangling. An entry
    // whose row is not found is dropped and still uses up its turn.
    const RankInfo info = rankInfos.front();
    rankInfos.erase(rankInfos.begin());
    engine::Node* row = NodeExtensions::GetChildByName(&node(), "ord" + std::to_string(info.rank));
    if (!row)
        return;

    auto& tweens = engine::TweenManager::of(engine());
    engine::SceneObject& rowObject = row->sceneObject();
    engine::SequenceHandle pop = tweens.sequence(engine::Ref<engine::Object>(rowObject));
    if (auto* group = rowObject.getComponent<engine::CanvasGroup>())
        pop.append(engine::tweenAlpha(*group, 1.0f, 0.1f));
    pop.append(tweens.scale(*row, 1.0f, 0.2f));
    // The row stays at zero scale during the 0.1 s alpha step, then grows to 1 in 0.2 s.
    row->setLocalScale(engine::Vec3(0.0f));

    setChildText(*row, "nameText", info.name);
    setChildText(*row, "goldText", std::to_string(info.gold));

    if (info.name == "Me") {
        engine::Ref<engine::Node> rowRef(row);
        // The pulse is a sequence of its own, started after the pop: looping the pop itself would
        // repeat the fade-in too. It belongs to the row and swells to 1.1 and back in 2 s.
        pop.appendCallback([rowRef] {
            if (!rowRef)
                return;
            rowRef->setLocalScale(engine::Vec3(1.0f));
            auto& t = engine::TweenManager::of(rowRef->sceneObject().scene().engine());
            t.sequence(engine::Ref<engine::Object>(rowRef->sceneObject()))
                .append(t.scale(*rowRef, 1.1f, 1.0f))
                .append(t.scale(*rowRef, 1.0f, 1.0f))
                .setLoops(-1);
        });
    }
}

}  // namespace game
