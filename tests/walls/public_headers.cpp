// Every room's public face, from the top: what the walls must still let through.
#include "engine/assets/content_library.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/gl/render_system.h"
#include "engine/input/input.h"
#include "engine/kits/ragdoll/puppet.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/sdl_audio_output.h"
#include "engine/platform/window.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"

int main() {
    return 0;
}
