/*
 * Gives each Sound its file name and starts sounds and music through the engine's audio. Both play
 * and music write a "sound" row only after the audio call returns true, so the events file lists
 * sounds that started rather than sounds that were asked for.
 */
#include "game/flow/game_sounds.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "game/flow/game_events.h"

namespace game {

std::string_view soundName(Sound sound) {
    // There is no default case, so a compiler that checks switches over enums can warn when a new
    // Sound lacks a name here.
    switch (sound) {
        case Sound::FirstTouch:
            return "first_touch";
        case Sound::DoorBetter:
            return "door_better";
        case Sound::DoorWorse:
            return "door_worse";
        case Sound::DoorYellow:
            return "door_yellow";
        case Sound::Dollar:
            return "dollar";
        case Sound::ThornHit:
            return "thorn_hit";
        case Sound::GoodsKnocked:
            return "goods_knocked";
        case Sound::GoodsPickup:
            return "goods_pickup";
        case Sound::BoxChop:
            return "box_chop";
        case Sound::Swing:
            return "swing";
        case Sound::SawFlight:
            return "saw_flight";
        case Sound::Cut:
            return "cut";
        case Sound::PlaneLand:
            return "plane_land";
        case Sound::GroundBreak:
            return "ground_break";
        case Sound::TvSparks:
            return "tv_sparks";
        case Sound::Bid:
            return "bid";
        case Sound::Count3:
            return "count_3";
        case Sound::Count2:
            return "count_2";
        case Sound::Count1:
            return "count_1";
        case Sound::CountDone:
            return "count_done";
        case Sound::Hammer:
            return "hammer";
        case Sound::WinCheer:
            return "win_cheer";
        case Sound::Fail:
            return "fail";
        case Sound::CoinLand:
            return "coin_land";
        case Sound::Button:
            return "button";
    }
    // Reached only by a value that matches no case, such as an integer cast to Sound.
    return "";
}

namespace GameSounds {

void play(engine::Engine& engine, Sound sound, float volume, float pitch) {
    const std::string_view name = soundName(sound);
    // The same name goes to the audio and to the row, so the two cannot disagree.
    if (engine::Audio::of(engine).play(name, volume, pitch))
        GameEvents::sound(engine, name);
}

void music(engine::Engine& engine) {
    if (engine::Audio::of(engine).playMusic(kMusicName))
        GameEvents::sound(engine, kMusicName);
}

}  // namespace GameSounds

}  // namespace game
