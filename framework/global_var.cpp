// GlobalVar's values and helpers, its shortcuts into the host, and CustomVar's value.
//
// Sections: values, language and activity, random values, labels, layout, host shortcuts.
#include "framework/global_var.hpp"

#include "engine/c_random.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/host_classes.hpp"
#include "framework/jni_descriptor.hpp"
#include "framework/maker_pages.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// ----- values -----

int GlobalVar::resultsStar = 3;
int GlobalVar::resultsGame = 0;
int GlobalVar::language = 0;
int GlobalVar::aktifitas = 1;
int CustomVar::indeksGambar = -1;

namespace {
// Shared by getLanguage and setLanguage; if the key changes, a stored choice is no longer found
// and the language falls back to 0.
constexpr const char* kLanguageKey = "USER_LANG";

// The pattern must hold exactly one int conversion. An int prints as at most 11 characters with
// its sign, so even five leading zeros and the terminator fit in 32 bytes.
std::string format(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// As above for two ints: 11 + 1 + 11 characters, two padding zeros and the terminator stay below
// 48.
std::string format(const char* pattern, int a, int b) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}
} // namespace

// ----- language and activity -----

int GlobalVar::getLanguage() {
    // Reading the setting also refreshes the static, so code that reads `language` directly sees
    // the stored choice only after this has run.
    language = eng::engine().settings().getInt(kLanguageKey, 0);
    return language;
}

void GlobalVar::setLanguage(int code) {
    language = code;
    eng::engine().settings().setInt(kLanguageKey, code);
}

int GlobalVar::getAktifitas() {
    return aktifitas;
}
// Kept in memory only, unlike the language: each run of the program starts again from 1.
void GlobalVar::setAktifitas(int code) {
    aktifitas = code;
}

// ----- random values -----

int GlobalVar::getRandom(int low, int high) {
    if (low > high) {
        // A draw from an empty range has no answer; swapping keeps the caller's two bounds.
        ENG_LOG(Warning, "RANDOM", "getRandom(%d, %d): low above high, drawing from %d..%d", low, high, high, low);
        // low and high are copies, so the swap does not reach the caller's variables.
        std::swap(low, high);
    }
    return eng::engine().random().uniformInt(low, high);
}

std::string GlobalVar::getRandomHuruf(int low, int high) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr int kLast = 25;
    // Raising low to 0 and lowering high to 25 is the rule; clamping the other ends too keeps a range that lies
    // wholly outside the alphabet inside the table (it gives "A" or "Z") instead of reading past it.
    low = std::clamp(low, 0, kLast);
    // For example -3..40 becomes 0..25, while 30..40 becomes 25..25 and can only give "Z". A
    // reversed range stays reversed here and is put right by getRandom.
    high = std::clamp(high, 0, kLast);
    return std::string(1, kLetters[getRandom(low, high)]);
}

void GlobalVar::shuffle(int* values, int count) {
    if (!values || count <= 1) {
        return;
    }
    // Walks forward, swapping each position with one drawn from itself and those after it.
    // Stopping before the last element is needed for the divisor below too: with one element left,
    // 2147483647 / 1 + 1 would overflow an int.
    for (int i = 0; i < count - 1; ++i) {
        const int r = eng::crand();
        // Scales r from 0..2147483647 down to 0..count - i - 1 by division, so j stays inside the
        // array. With count 4 and i 0 the divisor is 536870912: r = 600000000 gives 1, and the
        // largest r gives 3.
        const int j = i + r / (2147483647 / (count - i) + 1);
        std::swap(values[i], values[j]);
    }
}

// ----- labels -----

void GlobalVar::setLabelTimer(eng::Label* label, int seconds) {
    if (!label) {
        return;
    }
    // Minutes are not folded into hours: 125 seconds gives 2 and 5, shown as "02:05", and 3661
    // gives "61:01".
    const int m = seconds / 60;
    const int s = seconds % 60;
    const char* pattern = nullptr;
    // The zeros are written into the pattern, so each of the two numbers needs its own test for
    // being below ten.
    if (m > 9) {
        pattern = s < 10 ? "%d:0%d" : "%d:%d";
    } else {
        pattern = s > 9 ? "0%d:%d" : "0%d:0%d";
    }
    label->setString(format(pattern, m, s));
}

void GlobalVar::setLabelWithValue(eng::Label* label, int value, int digits) {
    // The digit count selects a row of the six-row table as digits - 1, so anything outside 1..6
    // must be turned away before the lookup.
    if (!label || digits < 1 || digits > 6) {
        return;
    }
    // Zeros in front by the value's column: <= 9, 10..99, 100..999, 1000..9999, 10000..99999, larger.
    static constexpr const char* kPatterns[6][6] = {
        {"%d", "%d", "%d", "%d", "%d", "%d"},           {"0%d", "%d", "%d", "%d", "%d", "%d"},
        {"00%d", "0%d", "%d", "%d", "%d", "%d"},        {"000%d", "00%d", "0%d", "%d", "%d", "%d"},
        {"0000%d", "000%d", "00%d", "0%d", "%d", "%d"}, {"00000%d", "0000%d", "000%d", "00%d", "0%d", "%d"},
    };
    // Stays 5 for values of 100000 and above, which no branch below catches.
    int column = 5;
    if (value <= 9) {
        column = 0;
    } else if (value <= 99) {
        column = 1;
    } else if (value <= 999) {
        column = 2;
    } else if (value <= 9999) {
        column = 3;
    } else if (value <= 99999) {
        column = 4;
    }
    // The value 42 with 4 digits takes row 3, column 1, "00%d", and shows "0042". A value wider
    // than asked is not cut: 1234 with 2 digits meets a plain "%d".
    label->setString(format(kPatterns[digits - 1][column], value));
}

// ----- layout -----

void GlobalVar::setAnchor(eng::Node* node, eng::Vec2 anchor) {
    if (!node) {
        return;
    }
    // The old anchor and position have to be read before either is overwritten, because the shift
    // is the difference between the two anchors.
    const eng::Vec2 old = node->anchor();
    const eng::Size size = node->contentSize();
    eng::Vec2 pos = node->position();
    // The shift is the anchor change times the scaled size: a 100 x 50 node at scale 2 going from
    // anchor (0, 0) to (0.5, 0.5) moves by (100, 50). Rotation does not enter the sum, so this
    // holds for an unrotated node.
    pos.x += (anchor.x - old.x) * size.width * node->scaleX();
    pos.y += (anchor.y - old.y) * size.height * node->scaleY();
    node->setAnchor(anchor);
    node->setPosition(pos);
}

void GlobalVar::addChildFromParent(eng::NodePtr child, eng::Node* parent, bool centred) {
    if (!child || !parent) {
        return;
    }
    const eng::Size half{parent->contentSize().width / 2, parent->contentSize().height / 2};
    if (centred) {
        child->setPosition(child->position() + eng::Vec2{half.width, half.height});
    } else {
        // Subtracting the parent's position gives the offset from its centre, and adding half its
        // size gives the offset from its corner. A child at (520, 310) and a 200 x 100 parent at
        // (500, 300) give (120, 60).
        child->setPosition(child->position() - parent->position() + eng::Vec2{half.width, half.height});
    }
    // Read in its own statement because the move in the next call may empty `child` before another
    // argument is evaluated.
    const int z = child->localZOrder();
    parent->addChild(std::move(child), z);
}

void GlobalVar::addChildFromParent(eng::NodePtr child, eng::Node* parent, int z) {
    if (!child || !parent) {
        return;
    }
    // Taken before the move leaves `child` empty. It stays usable afterwards because the parent
    // now holds the node.
    eng::Node* raw = child.get();
    addChildFromParent(std::move(child), parent, true);
    raw->setLocalZOrder(z);
}

void GlobalVar::addChildFromParent(eng::NodePtr child, eng::Node* parent, float dx, float dy) {
    if (!child || !parent) {
        return;
    }
    const eng::Size size = parent->contentSize();
    // The child's own position counts as well: at (10, 0) in a 200 x 100 parent, with dx 5 and dy
    // 0, it lands at (115, 50).
    child->setPosition(child->position() + eng::Vec2{size.width / 2 + dx, size.height / 2 + dy});
    const int z = child->localZOrder();
    parent->addChild(std::move(child), z);
}

void GlobalVar::addChildNodeToButton(eng::NodePtr normalNode, eng::NodePtr pressedNode, eng::NodePtr disabledNode,
                                     eng::Button* button, bool keepPlace, float dx, float dy) {
    if (!button) {
        return;
    }
    const eng::Size size = button->contentSize();
    const eng::Vec2 centre{size.width / 2 + dx, size.height / 2 + dy};
    // Turns a position in the button's surroundings into one inside an image, by the same sum as
    // the uncentred addChildFromParent. It takes the button as centred on its position and the
    // images as being the button's size.
    const eng::Vec2 shift = eng::Vec2{size.width / 2, size.height / 2} - button->position();
    // Both arrays use the order normal, pressed, disabled; the loop pairs them by index, and the
    // logged image number follows it.
    eng::Sprite* images[3] = {button->normalImage(), button->pressedImage(), button->disabledImage()};
    eng::NodePtr nodes[3] = {std::move(normalNode), std::move(pressedNode), std::move(disabledNode)};
    for (int i = 0; i < 3; ++i) {
        // A null node is allowed and leaves that image undecorated, without a log line.
        if (!nodes[i]) {
            continue;
        }
        if (!images[i]) {
            // A button made without that image has nowhere to show the node.
            ENG_LOG(Warning, "LAYOUT", "addChildNodeToButton: the button has no image %d, its node is dropped", i);
            continue;
        }
        // Set on the image so that its tint and opacity carry over to the node placed on it.
        images[i]->setCascadeColor(true);
        images[i]->setCascadeOpacity(true);
        // dx and dy count only when keepPlace is false, since they are part of `centre` and not of
        // `shift`.
        nodes[i]->setPosition(keepPlace ? nodes[i]->position() + shift : centre);
        const int z = nodes[i]->localZOrder();
        images[i]->addChild(std::move(nodes[i]), z);
    }
}

namespace {
// Rebuilds the label property by property; whatever is not set here keeps the value create gives
// it, and children are not copied. A property the three button states must share has to be added
// here.
std::shared_ptr<eng::Label> copyLabel(const eng::Label& label) {
    auto copy = eng::Label::create(label.string(), label.fontPath(), label.fontSize(), label.dimensions(),
                                   label.alignment(), label.verticalAlignment());
    copy->setColor(label.color());
    copy->setTextColor(label.textColor());
    copy->setPosition(label.position());
    copy->setTag(label.tag());
    return copy;
}

// Works like copyLabel with a different set of properties. The copy starts from the frame shown at
// this moment and does not follow later frame changes of the source.
std::shared_ptr<eng::Sprite> copySprite(const eng::Sprite& sprite) {
    auto copy = eng::Sprite::createWithFrame(sprite.frame());
    copy->setScaleX(sprite.scaleX());
    copy->setScaleY(sprite.scaleY());
    copy->setPosition(sprite.position());
    copy->setColor(sprite.color());
    copy->setRotation(sprite.rotation());
    copy->setLocalZOrder(sprite.localZOrder());
    copy->setName(sprite.name());
    copy->setOpacity(sprite.opacity());
    copy->setVisible(sprite.isVisible());
    return copy;
}
} // namespace

void GlobalVar::addChildNodeToButton(const std::shared_ptr<eng::Label>& label, eng::Button* button, bool keepPlace,
                                     float dx, float dy) {
    if (!label || !button) {
        return;
    }
    // Each image needs a node of its own, so the original goes on the normal image and copies on
    // the other two. The copies are made before the called overload moves the original, so all
    // three start from the same position.
    addChildNodeToButton(label, copyLabel(*label), copyLabel(*label), button, keepPlace, dx, dy);
}

void GlobalVar::addChildNodeToButton(const std::shared_ptr<eng::Sprite>& sprite, eng::Button* button, bool keepPlace,
                                     float dx, float dy) {
    if (!sprite || !button) {
        return;
    }
    addChildNodeToButton(sprite, copySprite(*sprite), copySprite(*sprite), button, keepPlace, dx, dy);
}

eng::Rect GlobalVar::cloneBoundingBoxWithScale(const eng::Node* node, float scale) {
    return cloneBoundingBoxWithScale(node, scale, scale, 0, 0);
}

eng::Rect GlobalVar::cloneBoundingBoxWithScale(const eng::Node* node, float scaleWidth, float scaleHeight, float dx,
                                               float dy) {
    if (!node) {
        return {};
    }
    const eng::Rect box = node->boundingBox();
    // The origin is not scaled, so the box shrinks towards its lower left corner: (10, 20) sized
    // 100 x 50 at scale 0.5 becomes (10, 20) sized 50 x 25. To keep the centre, pass dx 25 and dy
    // 12.5.
    return {box.origin + eng::Vec2{dx, dy}, {box.size.width * scaleWidth, box.size.height * scaleHeight}};
}

void GlobalVar::layerCleanup(eng::Node* layer) {
    if (!layer) {
        return;
    }
    layer->unscheduleAll();
    layer->stopAllActions();
    // A snapshot: a stopped action's node may leave the tree while we walk it.
    const std::vector<eng::NodePtr> children = layer->children();
    // The snapshot holds shared pointers, so a child removed during the walk stays alive until the
    // loop is done. Deeper descendants are not visited.
    for (const eng::NodePtr& child : children) {
        child->unscheduleAll();
        child->stopAllActions();
    }
}

// ----- host shortcuts -----
// Each one static host call, looked up by class path, method name and a descriptor assembled from its parameter
// types. A host without the method logs it and the app goes on.

namespace {
// `parameters` and `args` must agree in number, order and type; nothing here compares them. The
// result is fixed to Void, so a method that returns a value does not fit this helper.
void callCreativeWrapper(const char* method, std::initializer_list<JniType> parameters,
                         const std::vector<eng::HostArg>& args) {
    eng::engine().host().callStatic(kCreativeWrapperClass, method, jniDescriptor(parameters, JniType::Void), args);
}
} // namespace

// A string stored in the settings under the address's key takes precedence over its built-in
// fallback.
std::string makerAddress(const MakerAddress& address) {
    return eng::engine().settings().getString(address.key, address.fallback);
}

void GlobalVar::jniShowRate() {
    // The empty lists give the descriptor "()V" and no arguments.
    callCreativeWrapper("showRate", {}, {});
}
void GlobalVar::jniShowMail() {
    callCreativeWrapper("showMail", {}, {});
}
void GlobalVar::jniShowMore() {
    callCreativeWrapper("showMore", {}, {});
}

void GlobalVar::jniCopyScreenshot(const std::string& name) {
    // The writable path ends in a separator.
    const std::string fullPath = eng::engine().files().writablePath() + name;
    callCreativeWrapper("copyFileToSD", {JniType::String, JniType::String}, {fullPath, name});
}

void GlobalVar::jniShowUrl(const std::string& url) {
    eng::engine().urls().open(url);
}
void GlobalVar::jniShowFB() {
    // The address is looked up at each call, so a changed setting counts from the next one.
    jniShowUrl(makerAddress(kSocialPage));
}
void GlobalVar::jniShowTwitter() {
    jniShowUrl(makerAddress(kMicroblogPage));
}

void GlobalVar::jniExitApp() {
    eng::engine().sound().end();
    eng::engine().director().end();
}
