#pragma once

#include <memory>
#include <string>

#include "engine/kits/animation/animator_controller.h"

namespace engine {

class ContentLibrary;

/// The animator controller `<content>/<name>.anim.json`:
///
///     {
///       "parameters": [{"name": "run", "type": "Trigger"},
///                      {"name": "Blend", "type": "Float", "default": 0}],
///       "clips": [
///         {"name": "Run", "length": 0.8, "loop": true,
///          "tracks": [{"node": "model1", "property": "rotation",
///                      "keys": [[0, [0, 0, 0]], [0.4, [0, 10, 0]], [0.8, [0, 0, 0]]]}],
///          "events": [{"time": 0.4, "name": "step"}]}
///       ],
///       "layers": [
///         {"name": "Base", "defaultState": "idle",
///          "states": [{"name": "idle", "clip": "Idle"},
///                     {"name": "run", "blend": {"parameter": "Blend", "motions": [
///                         {"threshold": 0, "clip": "Run"}, {"threshold": 1, "clip": "Carry"}]}}],
///          "transitions": [{"to": "run", "trigger": "run"},
///                          {"from": "jump", "to": "run", "exitTime": 1}]},
///         {"name": "Upper", "states": [{"name": "idle"}, {"name": "attack", "clip": "Cut"}]}
///       ]
///     }
///
/// A clip's length defaults to its last key or event; "loop" to false. Properties: "position",
/// "rotation" (Euler degrees), "scale". A state without "clip" or "blend" is empty. A
/// transition without "from" leaves any state; it needs a "trigger", an "exitTime" or both;
/// "duration" (seconds, default 0) and "canTransitionToSelf" (default true) are optional. A
/// layer's "defaultState" defaults to its first state, "weight" to 1. Every name must be known;
/// a fault is a ContentError naming the file and the field ("layers[0].transitions[1].to").
std::shared_ptr<const AnimatorController> loadAnimatorController(ContentLibrary& library,
                                                                 const std::string& name);

}  // namespace engine
