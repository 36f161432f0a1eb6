/*
 * Compiles only where the Bullet headers can be found.
 */
#include <btBulletDynamicsCommon.h>

int main() {
    return 0;
}
