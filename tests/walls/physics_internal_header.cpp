/*
 * Compiles only where this internal physics header can be reached.
 */
#include "engine/physics/internal/constraint_owner.h"

int main() {
    return 0;
}
