// The audio room mixes; the device that plays the mix is SDL's, behind platform.
#include "engine/platform/sdl_audio_output.h"

int main() {
    return 0;
}
