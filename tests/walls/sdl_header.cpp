/*
 * Compiles only where the SDL header can be found.
 */
#include <SDL.h>

int main() {
    return 0;
}
