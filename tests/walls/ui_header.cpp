/*
 * Compiles only where the UI canvas header can be reached.
 */
#include "engine/ui/canvas.h"

int main() {
    return 0;
}
