/*
 * Builds an animator controller from a JSON resource, replacing the names used in the file by
 * indices. Parameters and clips are read first, because the states and transitions of the layers
 * look them up in the controller being built. Each item is checked as it is read, with the reader
 * told which field is in hand so that a failure can be tied to its place. The finished controller
 * is validated as a whole once more, then handed out as a shared, immutable object.
 */
#include "engine/kits/animation/animator_controller_loader.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "engine/render/resource_reader.h"

namespace engine {

namespace {

using Kind = ContentError::Kind;

// Good for one read: the controller collected here is moved into the result at the end, leaving
// the member unusable for a second pass.
class ControllerReader {
  public:
    ControllerReader(ContentLibrary& library, const std::string& name)
        : reader_(library, name, ".anim.json") {
        controller_.name = name;
    }

    std::shared_ptr<const AnimatorController> read() {
        const ContentJson& json = reader_.json();
        reader_.requireObject(json);
        reader_.checkKeys(json, {"parameters", "clips", "layers"});
        // This order is fixed by the lookups, not by the file: the keys may stand in any order in
        // the JSON, but layers must be handled last or their clip and parameter names would not be
        // found.
        list(json, "parameters", [&](const ContentJson& p) { parameter(p); });
        list(json, "clips", [&](const ContentJson& c) { clip(c); });
        reader_.requireKey(json, "layers");
        list(json, "layers", [&](const ContentJson& l) { layer(l); });
        if (controller_.layers.empty()) {
            // Held in a local so that it is still alive when the failure is raised on the next
            // line. Testing for layers here, ahead of the general validation, ties the fault to
            // this field.
            auto scope = reader_.field("layers");
            reader_.fail(Kind::BadValue, "a controller needs at least one layer");
        }
        // Validation throws a plain std::invalid_argument; it is turned into a reader failure so
        // that callers meet the same kind of error for any bad content.
        try {
            controller_.validate();
        } catch (const std::invalid_argument& e) {
            reader_.fail(Kind::BadValue, e.what());
        }
        return std::make_shared<const AnimatorController>(std::move(controller_));
    }

  private:
    // Calls the function for each element of an array of objects, in file order. A missing key
    // counts as an empty array, so callers that insist on the key call requireKey first. The field
    // scopes stay open during the call, so whatever the callback reads or reports is nested under
    // this key and index.
    template <class Fn>
    void list(const ContentJson& object, std::string_view key, Fn&& each) {
        if (!object.contains(std::string(key)))
            return;
        auto scope = reader_.field(key);
        const ContentJson& items = object.at(std::string(key));
        reader_.requireArray(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto item = reader_.field(i);
            reader_.requireObject(items[i]);
            each(items[i]);
        }
    }

    // The fallback stands in for an absent key alone; a key that is present goes through the
    // reader.
    template <class V>
    V optional(const ContentJson& object, std::string_view key, V fallback) {
        return object.contains(std::string(key)) ? reader_.read<V>(object, key) : fallback;
    }

    std::string requiredName(const ContentJson& object) {
        reader_.requireKey(object, "name");
        std::string n = reader_.read<std::string>(object, "name");
        if (n.empty()) {
            auto scope = reader_.field("name");
            reader_.fail(Kind::BadValue, "a name may not be empty");
        }
        return n;
    }

    // Reports a fault at a key of the object in hand. Being noreturn, it lets callers use an index
    // or a type right after the check without an else branch.
    [[noreturn]] void failAt(std::string_view key, Kind kind, const std::string& detail) {
        auto scope = reader_.field(key);
        reader_.fail(kind, detail);
    }

    void parameter(const ContentJson& json) {
        reader_.checkKeys(json, {"name", "type", "default"});
        AnimatorParameter p;
        p.name = requiredName(json);
        // Names must be unique because layers refer to parameters by name and a lookup stops at
        // the first match.
        if (controller_.findParameter(p.name) >= 0)
            failAt("name", Kind::BadValue, "parameter \"" + p.name + "\" is named twice");
        reader_.requireKey(json, "type");
        const std::string type = reader_.read<std::string>(json, "type");
        if (type == "Trigger")
            p.type = AnimatorParameterType::Trigger;
        else if (type == "Float")
            p.type = AnimatorParameterType::Float;
        else
            failAt("type", Kind::BadValue,
                   "expected \"Trigger\" or \"Float\", got \"" + type + "\"");
        p.defaultValue = optional<float>(json, "default", 0.0f);
        controller_.parameters.push_back(std::move(p));
    }

    void clip(const ContentJson& json) {
        reader_.checkKeys(json, {"name", "length", "loop", "tracks", "events"});
        AnimationClip c;
        c.name = requiredName(json);
        if (controller_.findClip(c.name) >= 0)
            failAt("name", Kind::BadValue, "clip \"" + c.name + "\" is named twice");
        c.loop = optional<bool>(json, "loop", false);
        // The latest time seen in any track or event, used as the clip's length when the file
        // gives none. Tracks ending at 0.8 and 1.2 with an event at 1.5 give a length of 1.5.
        float last = 0.0f;
        list(json, "tracks", [&](const ContentJson& t) {
            c.tracks.push_back(track(t));
            // Keys are in time order once the track has been read, so the last one is the latest.
            if (!c.tracks.back().keys.empty())
                last = std::max(last, c.tracks.back().keys.back().time);
        });
        list(json, "events", [&](const ContentJson& e) {
            reader_.checkKeys(e, {"time", "name"});
            AnimationEvent event;
            event.name = requiredName(e);
            reader_.requireKey(e, "time");
            event.time = reader_.read<float>(e, "time");
            if (event.time < 0.0f)
                failAt("time", Kind::BadValue, "an event time may not be negative");
            last = std::max(last, event.time);
            c.events.push_back(std::move(event));
        });
        // The file may list events in any order, but validation demands time order. The stable
        // sort keeps events of equal time in file order: A at 0.5, B at 0.2, C at 0.5 become B, A,
        // C.
        std::stable_sort(
            c.events.begin(), c.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        // Must follow the tracks and events, since the fallback is gathered from them. A given
        // length may be shorter than the last key; events past it are refused below.
        c.length = optional<float>(json, "length", last);
        if (c.length < 0.0f)
            failAt("length", Kind::BadValue, "a clip length may not be negative");
        for (const AnimationEvent& e : c.events)
            if (e.time > c.length)
                failAt("events", Kind::BadValue,
                       "event \"" + e.name + "\" comes after the clip's end");
        controller_.clips.push_back(std::move(c));
    }

    AnimationTrack track(const ContentJson& json) {
        reader_.checkKeys(json, {"node", "property", "keys"});
        AnimationTrack t;
        t.node = optional<std::string>(json, "node", "");
        reader_.requireKey(json, "property");
        const std::string property = reader_.read<std::string>(json, "property");
        if (property == "position")
            t.property = AnimatedProperty::Position;
        else if (property == "rotation")
            t.property = AnimatedProperty::Rotation;
        else if (property == "scale")
            t.property = AnimatedProperty::Scale;
        else
            failAt("property", Kind::BadValue,
                   "expected \"position\", \"rotation\" or \"scale\", got \"" + property + "\"");
        reader_.requireKey(json, "keys");
        // The keys are walked by hand because each one is an array, while the list helper accepts
        // objects. This scope lasts to the end of the function, so the scope of each key nests
        // inside it.
        auto scope = reader_.field("keys");
        const ContentJson& keys = json.at("keys");
        reader_.requireArray(keys);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            auto item = reader_.field(i);
            // The shape is checked before the two elements are indexed below.
            if (!keys[i].is_array() || keys[i].size() != 2)
                reader_.fail(Kind::BadValue, "a key is [time, [x, y, z]]");
            Keyframe k;
            k.time = reader_.read<float>(keys[i][0]);
            k.value = reader_.read<Vec3>(keys[i][1]);
            // The first key has no predecessor to compare with, hence the empty test before
            // back(). Equal times pass: 0, 0.5, 0.5 is accepted, while 0.5 followed by 0.4 fails.
            if (k.time < 0.0f || (!t.keys.empty() && k.time < t.keys.back().time))
                reader_.fail(Kind::BadValue, "key times must be 0 or more and increasing");
            t.keys.push_back(k);
        }
        return t;
    }

    // Tells two faults apart: an unknown name is a dangling reference, a known parameter of the
    // wrong type is a bad value. The index stays right in the finished controller because
    // parameters are only appended and the vector is moved as a whole.
    int parameterOfType(const ContentJson& json, std::string_view key, AnimatorParameterType type,
                        const char* typeName) {
        const std::string n = reader_.read<std::string>(json, key);
        const int index = controller_.findParameter(n);
        if (index < 0)
            failAt(key, Kind::DanglingReference, "no parameter \"" + n + "\"");
        if (controller_.parameters[static_cast<std::size_t>(index)].type != type)
            failAt(key, Kind::BadValue, "parameter \"" + n + "\" is not a " + typeName);
        return index;
    }

    // Works for clips already read, which is all of them by the time layers are handled.
    int clipNamed(const ContentJson& json, std::string_view key) {
        const std::string n = reader_.read<std::string>(json, key);
        const int index = controller_.findClip(n);
        if (index < 0)
            failAt(key, Kind::DanglingReference, "no clip \"" + n + "\"");
        return index;
    }

    void layer(const ContentJson& json) {
        reader_.checkKeys(json, {"name", "defaultState", "weight", "states", "transitions"});
        AnimatorLayer l;
        // The layer is not in the controller yet, so the count equals its own index: an unnamed
        // third layer becomes "Layer 2".
        l.name = optional<std::string>(json, "name",
                                       "Layer " + std::to_string(controller_.layers.size()));
        l.weight = optional<float>(json, "weight", 1.0f);
        list(json, "states", [&](const ContentJson& s) {
            reader_.checkKeys(s, {"name", "clip", "blend", "speed"});
            AnimatorState state;
            state.name = requiredName(s);
            // Looks in the local layer, so the same state name may be used again in another layer.
            if (l.findState(state.name) >= 0)
                failAt("name", Kind::BadValue, "state \"" + state.name + "\" is named twice");
            state.speed = optional<float>(s, "speed", 1.0f);
            // With neither key the state keeps clip -1 and an empty blend, which makes it an empty
            // state.
            if (s.contains("clip") && s.contains("blend"))
                failAt("blend", Kind::BadValue, "a state has a clip or a blend, not both");
            if (s.contains("clip"))
                state.clip = clipNamed(s, "clip");
            if (s.contains("blend"))
                blend(s.at("blend"), state);
            l.states.push_back(std::move(state));
        });
        // Resolved after the states so that it can name any of them. Without the key the index
        // stays 0, the first state.
        if (json.contains("defaultState")) {
            const std::string n = reader_.read<std::string>(json, "defaultState");
            l.defaultState = l.findState(n);
            if (l.defaultState < 0)
                failAt("defaultState", Kind::DanglingReference, "no state \"" + n + "\"");
        }
        // Read after all states, so a transition may lead to a state listed later in the file.
        list(json, "transitions", [&](const ContentJson& t) {
            reader_.checkKeys(
                t, {"from", "to", "trigger", "exitTime", "duration", "canTransitionToSelf"});
            AnimatorTransition tr;
            // Searches this layer alone; a transition cannot reach into another layer.
            const auto stateNamed = [&](std::string_view key) {
                const std::string n = reader_.read<std::string>(t, key);
                const int index = l.findState(n);
                if (index < 0)
                    failAt(key, Kind::DanglingReference, "no state \"" + n + "\" in this layer");
                return index;
            };
            // When absent, the source stays -1 and the transition applies from any state.
            if (t.contains("from"))
                tr.from = stateNamed("from");
            reader_.requireKey(t, "to");
            tr.to = stateNamed("to");
            if (t.contains("trigger"))
                tr.trigger =
                    parameterOfType(t, "trigger", AnimatorParameterType::Trigger, "trigger");
            if (t.contains("exitTime"))
                tr.exitTime = reader_.read<float>(t, "exitTime");
            // Neither key exists in this case, so the fault is reported at the target, which is
            // known to be present.
            if (tr.trigger < 0 && !tr.exitTime)
                failAt("to", Kind::BadFormat,
                       "a transition needs a \"trigger\" or an \"exitTime\"");
            // Negative durations become 0, a switch without a fade: -0.5 is stored as 0.
            tr.duration = std::max(0.0f, optional<float>(t, "duration", 0.0f));
            tr.canTransitionToSelf = optional<bool>(t, "canTransitionToSelf", true);
            l.transitions.push_back(tr);
        });
        controller_.layers.push_back(std::move(l));
    }

    // Fills the blend of a state that is still being built. The scope opened first covers the
    // whole function, so faults in the parameter and the motions are reported under the blend.
    void blend(const ContentJson& json, AnimatorState& state) {
        auto scope = reader_.field("blend");
        reader_.requireObject(json);
        reader_.checkKeys(json, {"parameter", "motions"});
        reader_.requireKey(json, "parameter");
        state.blendParameter =
            parameterOfType(json, "parameter", AnimatorParameterType::Float, "float");
        reader_.requireKey(json, "motions");
        list(json, "motions", [&](const ContentJson& m) {
            reader_.checkKeys(m, {"threshold", "clip"});
            BlendMotion motion;
            reader_.requireKey(m, "threshold");
            motion.threshold = reader_.read<float>(m, "threshold");
            reader_.requireKey(m, "clip");
            motion.clip = clipNamed(m, "clip");
            // Compares with the motion added before, so the file must already be in order; unlike
            // clip events, motions are not sorted. Thresholds 0, 1, 1 pass, 0, 2, 1 fails at the
            // third.
            if (!state.blend.empty() && motion.threshold < state.blend.back().threshold)
                failAt("threshold", Kind::BadValue, "thresholds must increase");
            state.blend.push_back(motion);
        });
        // The key is required above, but its array may still be empty. Such a state would be
        // indistinguishable from one without a blend, as an empty vector is what marks that case.
        if (state.blend.empty())
            reader_.fail(Kind::BadValue, "a blend needs at least one motion");
    }

    ResourceReader reader_;
    // Grows as the file is read and doubles as the lookup table for names, so an item must be
    // complete before it is appended.
    AnimatorController controller_;
};

}  // namespace

// Uses a fresh reader for each call and keeps no cache, so loading the same name twice yields two
// separate controllers.
std::shared_ptr<const AnimatorController> loadAnimatorController(ContentLibrary& library,
                                                                 const std::string& name) {
    return ControllerReader(library, name).read();
}

}  // namespace engine
