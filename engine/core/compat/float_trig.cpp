// The float trigonometry of the whole program, Bullet's included: every function here replaces
// the C library's own. glibc and musl (the browser build's) round sinf, cosf, tanf, asinf,
// acosf, atanf and atan2f differently in the last bit, often enough that a seed plays other
// doors natively than in the browser; their double versions agree. Rounding the double result
// to float gives the same float on both.
//
// Replacing works because a program's own definition wins over the C library's: statically in
// the browser build, and natively through the dynamic symbol table for libBullet as well.

#include <cmath>

extern "C" {

float sinf(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float cosf(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
void sincosf(float x, float* sine, float* cosine) {
    *sine = static_cast<float>(std::sin(static_cast<double>(x)));
    *cosine = static_cast<float>(std::cos(static_cast<double>(x)));
}
float tanf(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}
float asinf(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
float acosf(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
float atanf(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}
float atan2f(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // extern "C"
