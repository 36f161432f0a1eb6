#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_source.h"
#include "engine/input/key.h"

namespace engine {

/// Input written in code, for tests and demos:
///
///     auto& script = Input::of(engine).addSource(std::make_unique<ScriptedInputSource>());
///     script.drag(10, 0, {540, 300}, {640, 300}, 20);   // down in frame 10, 20 frames to move
///     script.tapKey(40, Key::A);                         // down in frame 40, up in frame 41
///     script.fingerDown(ScriptedInputSource::When::seconds(2.0), 1, {100, 100});
///
/// Points are reference units (TouchSpace), so a script plays the same on every screen size.
/// Steps happen at a frame number, or in the first frame whose game time is at or after a time.
/// Steps that fall due in the same frame run in the order they were added.
class ScriptedInputSource : public InputSource {
  public:
    class When {
      public:
        /// In frame `n` (a frame already past: in the next frame).
        When(std::int64_t n) : frame_(n) {}  // implicit: a bare frame number reads naturally
        static When frame(std::int64_t n) { return When(n); }
        /// In the first frame whose game time is at or after `t` seconds.
        static When seconds(double t) {
            When w(0);
            w.seconds_ = t;
            return w;
        }
        bool due(std::int64_t frame, double time) const {
            return seconds_ >= 0 ? time + 1e-9 >= seconds_ : frame >= frame_;
        }

      private:
        std::int64_t frame_ = 0;
        double seconds_ = -1;
    };

    /// Finger `id` touches at `at`.
    ScriptedInputSource& fingerDown(When when, int id, Vec2 at);
    /// Finger `id` moves from where it is when the step starts to `to` in `frames` equal steps,
    /// one per frame, the first in the frame the step starts.
    ScriptedInputSource& moveFinger(When when, int id, Vec2 to, int frames = 1);
    /// Finger `id` lifts where it is (a move still running stops).
    ScriptedInputSource& fingerUp(When when, int id);
    /// Down at `from` in `frame`, moves to `to` over the next `frames` frames, up in the frame
    /// after it arrives.
    ScriptedInputSource& drag(std::int64_t frame, int id, Vec2 from, Vec2 to, int frames);

    ScriptedInputSource& keyDown(When when, Key key);
    ScriptedInputSource& keyUp(When when, Key key);
    /// Down in the frame the step falls due, up in the next frame.
    ScriptedInputSource& tapKey(When when, Key key);

    /// Every step has run and nothing is still moving or held by a tap.
    bool finished() const;

    void feed(std::int64_t frame, double time, Input& input) override;

  private:
    enum class Kind { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, KeyTap };
    struct Step {
        When when;
        Kind kind;
        int id = 0;
        Vec2 point{0, 0};
        int frames = 1;
        Key key = Key::None;
        bool done = false;
    };
    struct Move {
        int id;
        Vec2 from;
        Vec2 to;
        int frames;
        int taken;
    };
    ScriptedInputSource& add(Step step);
    void run(const Step& step, Input& input);
    void stepMove(Move& move, Input& input);

    std::vector<Step> steps_;
    std::vector<Move> moves_;
    std::vector<Key> tapsToRelease_;
    std::map<int, Vec2> touching_;
};

}  // namespace engine
