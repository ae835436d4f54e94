// A small library of friendly objects and characters, each drawn centred in a square of `size`
// pixels (y down). Counting objects, memory pictures, stickers and the song's cast share them, so
// the same moon or rocket looks the same everywhere in the app.
#pragma once

#include "draw_kit.hpp"

namespace assets {

enum class Thing {
    Sun,
    Moon,
    Star,
    Rocket,
    Planet,
    Cloud,
    Rainbow,
    Balloon,
    Fish,
    Cat,
    Flower,
    Heart,
    Apple,
    Duck,
    Butterfly,
    House,
    Ufo,
    Jet,
    Astronaut,
    Plane,
    Frog,
    Ball,
    Strawberry
};
void drawThing(cairo_t* cr, Thing thing, double cx, double cy, double size);

// Two shiny eyes, rosy cheeks and a smile; `scale` 1 suits a face about 100 px wide.
enum class Mood { Smile, Laugh, StarEyes, Wink, Cheer, Sleepy, Surprised };
void drawFace(cairo_t* cr, double cx, double cy, double scale, Mood mood = Mood::Smile);

// Tavit, the mascot: a round blue creature with little ears. Arms up for cheering poses.
struct TavitPose {
    Mood mood = Mood::Smile;
    bool armsUp = false;
    bool withFeet = true;
    double leanDeg = 0;
};
void drawTavit(cairo_t* cr, double cx, double cy, double size, const TavitPose& pose);

// Tuvi, the girl of the song: head with two hair buns (centre of the face at cx, cy).
void drawTuviHead(cairo_t* cr, double cx, double cy, double size, Mood mood = Mood::Smile);

} // namespace assets
