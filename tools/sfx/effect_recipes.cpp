// The game's one-shot effects. Bright and short: sine and triangle for the body, squares only
// through a low pass, noise only for hits, cuts and sparks. Envelopes are
// {attack, decay, sustain, hold, release} in seconds; pitches in Hz with the note beside them.

#include "tools/sfx/sound_recipe.h"

namespace sfx {

const std::vector<SoundRecipe>& effectRecipes() {
    using enum Wave;
    // A table is easier to read and tune laid out by hand.
    // clang-format off
    static const std::vector<SoundRecipe> recipes = {
        // A soft upward "bloop": the run has begun.
        {"first_touch", 0.4, {
            {.wave = Sine, .hz = 523.25 /* C5 */, .slide = 12, .slideTime = 0.09,
             .envelope = {0.004, 0.16}},
            {.wave = Triangle, .hz = 1046.5, .slide = 12, .slideTime = 0.09,
             .envelope = {0.004, 0.12}, .gain = 0.3},
        }},
        // Better goods: a quick major arpeggio going up.
        {"door_better", 0.4, {
            {.wave = Square, .hz = 783.99 /* G5 */, .steps = {0, 4, 7, 12}, .stepTime = 0.055,
             .duty = 0.25, .envelope = {0.004, 0.05, 0.7, 0.17, 0.1}, .gain = 0.5,
             .lowPassHz = 2600},
            {.wave = Sine, .hz = 783.99, .steps = {0, 4, 7, 12}, .stepTime = 0.055,
             .envelope = {0.004, 0.05, 0.7, 0.17, 0.1}},
        }},
        // Worse goods: a wobbling slide down.
        {"door_worse", 0.4, {
            {.wave = Square, .hz = 440 /* A4 */, .slide = -9, .slideTime = 0.3, .vibrato = 0.6,
             .vibratoHz = 14, .envelope = {0.006, 0.06, 0.75, 0.18, 0.12}, .gain = 0.6,
             .lowPassHz = 1600},
            {.wave = Triangle, .hz = 220, .slide = -9, .slideTime = 0.3,
             .envelope = {0.006, 0.06, 0.75, 0.18, 0.12}, .gain = 0.7},
        }},
        // The yellow door: two bell notes a fifth apart.
        {"door_yellow", 0.4, {
            {.wave = Sine, .hz = 1318.51 /* E6 */, .envelope = {0.002, 0.3}},
            {.wave = Sine, .hz = 2637.0, .envelope = {0.002, 0.12}, .gain = 0.25},
            {.wave = Sine, .at = 0.06, .hz = 1975.53 /* B6 */, .envelope = {0.002, 0.3},
             .gain = 0.8},
        }},
        // A dollar: the classic two-note coin.
        {"dollar", 0.4, {
            {.wave = Square, .hz = 987.77 /* B5 */, .steps = {0, 5}, .stepTime = 0.06,
             .envelope = {0.002, 0.04, 0.8, 0.08, 0.14}, .gain = 0.55, .lowPassHz = 3500},
            {.wave = Sine, .hz = 987.77, .steps = {0, 5}, .stepTime = 0.06,
             .envelope = {0.002, 0.04, 0.8, 0.08, 0.14}, .gain = 0.6},
        }},
        // A thorn: a dull thump with a scratch on top.
        {"thorn_hit", 0.4, {
            {.wave = Sine, .hz = 220, .slide = -14, .slideTime = 0.12, .envelope = {0.002, 0.16}},
            {.wave = Noise, .hz = 11025, .envelope = {0.001, 0.07}, .gain = 0.45,
             .lowPassHz = 2800, .highPassHz = 500, .seed = 11},
            {.wave = Triangle, .hz = 660, .slide = -7, .envelope = {0.002, 0.08}, .gain = 0.3},
        }},
        // Goods knocked off the stack: a falling "bonk".
        {"goods_knocked", 0.4, {
            {.wave = Triangle, .hz = 523.25, .slide = -12, .slideTime = 0.2,
             .envelope = {0.003, 0.24}},
            {.wave = Sine, .hz = 261.63, .slide = -12, .slideTime = 0.2,
             .envelope = {0.003, 0.2}, .gain = 0.6},
            {.wave = Noise, .hz = 6000, .envelope = {0.001, 0.04}, .gain = 0.3,
             .lowPassHz = 2000, .seed = 12},
        }},
        // Goods picked up: a quick rising pop.
        {"goods_pickup", 0.4, {
            {.wave = Sine, .hz = 659.26 /* E5 */, .slide = 7, .slideTime = 0.05,
             .envelope = {0.002, 0.12}},
            {.wave = Square, .hz = 1318.51, .slide = 7, .slideTime = 0.05, .duty = 0.125,
             .envelope = {0.002, 0.07}, .gain = 0.2, .lowPassHz = 4000},
        }},
        // A box chopped: a woody knock.
        {"box_chop", 0.4, {
            {.wave = Noise, .hz = 9000, .envelope = {0.001, 0.09}, .gain = 0.8,
             .lowPassHz = 1500, .highPassHz = 180, .seed = 13},
            {.wave = Triangle, .hz = 300, .slide = -6, .slideTime = 0.1,
             .envelope = {0.002, 0.13}},
            {.wave = Sine, .at = 0.012, .hz = 150, .slide = -5, .envelope = {0.002, 0.1},
             .gain = 0.6},
        }},
        // The runner's swing: a short whoosh that opens and closes.
        {"swing", 0.4, {
            {.wave = Noise, .hz = 22050, .envelope = {0.09, 0.14}, .lowPassHz = 500,
             .lowPassEndHz = 3200, .highPassHz = 250, .seed = 14},
            {.wave = Sine, .hz = 300, .slide = 5, .envelope = {0.09, 0.12}, .gain = 0.12},
        }},
        // The saw in flight: a buzz that wobbles as it spins.
        {"saw_flight", 0.4, {
            {.wave = Saw, .hz = 196 /* G3 */, .slide = 4, .vibrato = 0.8, .vibratoHz = 22,
             .envelope = {0.03, 0.05, 0.8, 0.2, 0.1}, .gain = 0.6, .lowPassHz = 2200},
            {.wave = Square, .hz = 392, .slide = 4, .vibrato = 0.8, .vibratoHz = 22,
             .duty = 0.3, .envelope = {0.03, 0.05, 0.8, 0.2, 0.1}, .gain = 0.2,
             .lowPassHz = 1800},
        }},
        // A cut: a bright metallic "shing".
        {"cut", 0.4, {
            {.wave = Noise, .hz = 22050, .envelope = {0.001, 0.06}, .gain = 0.5,
             .highPassHz = 3500, .seed = 15},
            {.wave = Sine, .hz = 2349.3 /* D7 */, .slide = -3, .envelope = {0.002, 0.16},
             .gain = 0.7},
            {.wave = Sine, .hz = 3520, .slide = -3, .envelope = {0.002, 0.09}, .gain = 0.3},
        }},
        // Landing on a score plane: a soft thump and a happy ding.
        {"plane_land", 0.4, {
            {.wave = Sine, .hz = 260, .slide = -8, .envelope = {0.002, 0.12}, .gain = 0.8},
            {.wave = Triangle, .at = 0.02, .hz = 1046.5 /* C6 */, .envelope = {0.002, 0.3},
             .gain = 0.6},
            {.wave = Sine, .at = 0.02, .hz = 1567.98 /* G6 */, .envelope = {0.002, 0.25},
             .gain = 0.4},
        }},
        // Breaking on the ground: a crunch that crumbles away.
        {"ground_break", 0.4, {
            {.wave = Noise, .hz = 3500, .envelope = {0.002, 0.32}, .lowPassHz = 2400,
             .highPassHz = 120, .seed = 16},
            {.wave = Noise, .at = 0.07, .hz = 1800, .envelope = {0.002, 0.22}, .gain = 0.6,
             .lowPassHz = 1600, .seed = 17},
            {.wave = Sine, .hz = 196, .slide = -9, .envelope = {0.002, 0.2}, .gain = 0.5},
        }},
        // The TV's sparks: crackles at uneven moments.
        {"tv_sparks", 0.4, {
            {.wave = Noise, .at = 0.0, .hz = 9000, .envelope = {0.001, 0.035}, .gain = 0.9,
             .highPassHz = 1800, .seed = 21},
            {.wave = Noise, .at = 0.05, .hz = 14000, .envelope = {0.001, 0.025}, .gain = 0.6,
             .highPassHz = 2500, .seed = 22},
            {.wave = Noise, .at = 0.085, .hz = 7000, .envelope = {0.001, 0.04}, .gain = 1.0,
             .highPassHz = 1500, .seed = 23},
            {.wave = Noise, .at = 0.15, .hz = 12000, .envelope = {0.001, 0.03}, .gain = 0.7,
             .highPassHz = 2200, .seed = 24},
            {.wave = Noise, .at = 0.21, .hz = 9000, .envelope = {0.001, 0.05}, .gain = 0.5,
             .highPassHz = 1800, .seed = 25},
            {.wave = Square, .hz = 3000, .slide = -12, .duty = 0.2, .envelope = {0.001, 0.06},
             .gain = 0.15, .lowPassHz = 5000},
        }},
        // Each bid: a light tick with a chime.
        {"bid", 0.4, {
            {.wave = Sine, .hz = 880 /* A5 */, .steps = {0, 7}, .stepTime = 0.04,
             .envelope = {0.002, 0.13}},
            {.wave = Triangle, .hz = 1760, .steps = {0, 7}, .stepTime = 0.04,
             .envelope = {0.002, 0.06}, .gain = 0.3},
        }},
        // The count-down climbs a step a beep, then "Done!" rings out above it.
        {"count_3", 0.4, {
            {.wave = Square, .hz = 523.25 /* C5 */, .envelope = {0.004, 0.04, 0.7, 0.1, 0.1},
             .gain = 0.5, .lowPassHz = 2200},
            {.wave = Sine, .hz = 523.25, .envelope = {0.004, 0.04, 0.7, 0.1, 0.1}},
        }},
        {"count_2", 0.4, {
            {.wave = Square, .hz = 587.33 /* D5 */, .envelope = {0.004, 0.04, 0.7, 0.1, 0.1},
             .gain = 0.5, .lowPassHz = 2200},
            {.wave = Sine, .hz = 587.33, .envelope = {0.004, 0.04, 0.7, 0.1, 0.1}},
        }},
        {"count_1", 0.4, {
            {.wave = Square, .hz = 659.26 /* E5 */, .envelope = {0.004, 0.04, 0.7, 0.1, 0.1},
             .gain = 0.5, .lowPassHz = 2200},
            {.wave = Sine, .hz = 659.26, .envelope = {0.004, 0.04, 0.7, 0.1, 0.1}},
        }},
        {"count_done", 0.4, {
            {.wave = Square, .hz = 1046.5 /* C6 */, .steps = {0, 4, 7}, .stepTime = 0.05,
             .envelope = {0.004, 0.05, 0.7, 0.14, 0.14}, .gain = 0.45, .lowPassHz = 3000},
            {.wave = Sine, .hz = 523.25, .steps = {0, 4, 7}, .stepTime = 0.05,
             .envelope = {0.004, 0.05, 0.7, 0.14, 0.14}},
        }},
        // The hammer: a heavy, round hit with a ring of metal. Kept above 150 Hz, where a phone's
        // speaker still plays it.
        {"hammer", 0.4, {
            {.wave = Sine, .hz = 220 /* A3 */, .slide = -9, .slideTime = 0.25,
             .envelope = {0.002, 0.34}},
            {.wave = Triangle, .hz = 440, .slide = -9, .slideTime = 0.2,
             .envelope = {0.002, 0.18}, .gain = 0.6},
            {.wave = Noise, .hz = 8000, .envelope = {0.001, 0.08}, .gain = 0.7,
             .lowPassHz = 2500, .highPassHz = 200, .seed = 31},
            {.wave = Sine, .at = 0.01, .hz = 1760, .envelope = {0.002, 0.2}, .gain = 0.12},
        }},
        // The win: a fanfare up to a held chord with a sparkle over it.
        {"win_cheer", 1.5, {
            {.wave = Square, .hz = 523.25 /* C5 */, .steps = {0, 4, 7, 12}, .stepTime = 0.1,
             .duty = 0.25, .envelope = {0.005, 0.1, 0.6, 0.55, 0.4}, .gain = 0.4,
             .lowPassHz = 2800},
            {.wave = Triangle, .hz = 523.25, .steps = {0, 4, 7, 12}, .stepTime = 0.1,
             .vibrato = 0.15, .vibratoHz = 6, .envelope = {0.005, 0.1, 0.6, 0.55, 0.4}},
            {.wave = Sine, .at = 0.3, .hz = 1318.51 /* E6 */, .vibrato = 0.2, .vibratoHz = 6,
             .envelope = {0.01, 0.1, 0.6, 0.35, 0.4}, .gain = 0.5},
            {.wave = Sine, .at = 0.3, .hz = 1567.98 /* G6 */, .vibrato = 0.2, .vibratoHz = 6,
             .envelope = {0.01, 0.1, 0.6, 0.35, 0.4}, .gain = 0.4},
            {.wave = Sine, .at = 0.45, .hz = 2093 /* C7 */, .steps = {0, 7, 12, 7, 0, 7, 12},
             .stepTime = 0.06, .envelope = {0.002, 0.1, 0.4, 0.2, 0.2}, .gain = 0.2},
        }},
        // The fail: three sad steps down and a long wobbling last one.
        {"fail", 1.5, {
            {.wave = Square, .at = 0.0, .hz = 392 /* G4 */,
             .envelope = {0.01, 0.05, 0.7, 0.1, 0.06}, .gain = 0.5, .lowPassHz = 1400},
            {.wave = Square, .at = 0.24, .hz = 369.99 /* F#4 */,
             .envelope = {0.01, 0.05, 0.7, 0.1, 0.06}, .gain = 0.5, .lowPassHz = 1400},
            {.wave = Square, .at = 0.48, .hz = 349.23 /* F4 */,
             .envelope = {0.01, 0.05, 0.7, 0.1, 0.06}, .gain = 0.5, .lowPassHz = 1400},
            {.wave = Square, .at = 0.72, .hz = 329.63 /* E4 */, .slide = -1, .vibrato = 0.35,
             .vibratoHz = 5, .envelope = {0.01, 0.05, 0.7, 0.3, 0.2}, .gain = 0.5,
             .lowPassHz = 1200},
            {.wave = Triangle, .at = 0.0, .hz = 196, .envelope = {0.01, 0.05, 0.7, 0.1, 0.06},
             .gain = 0.6},
            {.wave = Triangle, .at = 0.24, .hz = 185, .envelope = {0.01, 0.05, 0.7, 0.1, 0.06},
             .gain = 0.6},
            {.wave = Triangle, .at = 0.48, .hz = 174.61, .envelope = {0.01, 0.05, 0.7, 0.1, 0.06},
             .gain = 0.6},
            {.wave = Triangle, .at = 0.72, .hz = 164.81, .slide = -1, .vibrato = 0.35,
             .vibratoHz = 5, .envelope = {0.01, 0.05, 0.7, 0.3, 0.2}, .gain = 0.6},
        }},
        // Each coin of the gold fly landing: a tiny high tink.
        {"coin_land", 0.4, {
            {.wave = Sine, .hz = 1975.53 /* B6 */, .envelope = {0.001, 0.09}},
            {.wave = Sine, .hz = 2637.0 /* E7 */, .envelope = {0.001, 0.06}, .gain = 0.5},
        }},
        // A button: a small soft click.
        {"button", 0.4, {
            {.wave = Sine, .hz = 1200, .slide = -7, .slideTime = 0.03, .envelope = {0.001, 0.05}},
            {.wave = Noise, .hz = 22050, .envelope = {0.0005, 0.01}, .gain = 0.25,
             .highPassHz = 2000, .seed = 41},
        }},
    };
    // clang-format on
    return recipes;
}

}  // namespace sfx
