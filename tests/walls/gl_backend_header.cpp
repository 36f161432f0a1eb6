/*
 * Compiles only where the GL backend's header can be reached.
 */
#include "engine/gl/render_system.h"

int main() {
    return 0;
}
