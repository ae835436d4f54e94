// GlobalVar: the few values screens hand to one another, the shared helpers, and the shortcuts into the host.
//
// Everything is static; nobody makes an instance. Values:
//   resultsStar  stars earned in the quiz game that just ended, 0..5 (start 3); below 1 the results scene plays
//                the losing sound
//   resultsGame  the game the results scene's Replay opens: 1 memory cards, 2 counting, 3 guess the number,
//                4 count the objects (start 0). The game chooser also stores its own button code (0..6) here
//                whenever it closes; the quiz games overwrite it before they open the results scene.
//   language     content language, 0 Indonesian, anything else English (start 0); kept under "USER_LANG"
//   aktifitas    activity code (start 1), only reached through its accessors
//
// The helpers and the host shortcuts are implemented in framework/global_var.cpp.
#pragma once

#include "engine/label.hpp"
#include "engine/math.hpp"
#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "framework/custom_var.hpp"

#include <string>

class GlobalVar {
public:
    GlobalVar() = delete;

    static int resultsStar;
    static int resultsGame;
    static int language;
    static int aktifitas;

    // ----- language and activity -----
    // Reads "USER_LANG" (0 when absent) into `language` and returns it.
    static int getLanguage();
    // Stores the code in `language`, then under "USER_LANG".
    static void setLanguage(int code);
    static int getAktifitas();
    static void setAktifitas(int code);

    // ----- random values -----
    // Uniform in low..high, both included, from the engine's shared generator. low above high is logged and the
    // two are swapped.
    static int getRandom(int low, int high);
    // A capital letter: index low..high into "A".."Z", after raising low to 0 and lowering high to 25.
    static std::string getRandomHuruf(int low, int high);
    // Shuffles values[0..count) in place with the C library's rand(); nothing happens for count <= 1.
    static void shuffle(int* values, int count);

    // ----- labels (replace the text of an existing label) -----
    // "mm:ss" from a number of seconds.
    static void setLabelTimer(eng::Label* label, int seconds);
    // The value padded on the left with zeros to `digits` characters (1..6); other digit counts leave the label.
    static void setLabelWithValue(eng::Label* label, int value, int digits);

    // ----- layout -----
    // Moves the anchor point without moving the node on screen.
    static void setAnchor(eng::Node* node, eng::Vec2 anchor);
    // Adds child to parent. centred: the child's position becomes an offset from the parent's centre. Otherwise
    // the child keeps its place on screen (for a parent centred on its position and not scaled).
    static void addChildFromParent(eng::NodePtr child, eng::Node* parent, bool centred);
    // As the centred form, then sets the child's z-order.
    static void addChildFromParent(eng::NodePtr child, eng::Node* parent, int z);
    // Adds child at the parent's centre plus (dx, dy) added to the child's position.
    static void addChildFromParent(eng::NodePtr child, eng::Node* parent, float dx, float dy);
    // Decorates a two-image button: one node on each of its normal, pressed and disabled images. keepPlace: each
    // node keeps its place on screen; otherwise all sit at the button's centre plus (dx, dy). A button without a
    // disabled image gets no third node (logged).
    static void addChildNodeToButton(eng::NodePtr normalNode, eng::NodePtr pressedNode, eng::NodePtr disabledNode,
                                     eng::Button* button, bool keepPlace, float dx, float dy);
    // The same with a label and two copies of it.
    static void addChildNodeToButton(const std::shared_ptr<eng::Label>& label, eng::Button* button, bool keepPlace,
                                     float dx, float dy);
    // The same with a sprite and two copies of it made from its current frame.
    static void addChildNodeToButton(const std::shared_ptr<eng::Sprite>& sprite, eng::Button* button, bool keepPlace,
                                     float dx, float dy);
    // The node's bounding box, same origin, width and height times scale.
    static eng::Rect cloneBoundingBoxWithScale(const eng::Node* node, float scale);
    // Origin moved by (dx, dy), width times scaleWidth, height times scaleHeight.
    static eng::Rect cloneBoundingBoxWithScale(const eng::Node* node, float scaleWidth, float scaleHeight, float dx,
                                               float dy);
    // Stops all timers and actions of the layer, then of each of its direct children.
    static void layerCleanup(eng::Node* layer);

    // ----- host shortcuts -----
    static void jniShowRate();
    static void jniShowMail();
    static void jniShowMore();
    // `name` is relative to the writable folder; the host gets the full path and the name, in that order.
    static void jniCopyScreenshot(const std::string& name);
    // Opens the address outside the app through the engine's open-URL service.
    static void jniShowUrl(const std::string& url);
    static void jniShowFB();
    static void jniShowTwitter();
    // Ends the sound system, then asks the scene manager to end the program.
    static void jniExitApp();
};
