// Lagu2Velora: the animated sing-along. One song of about 100 s, played once, while three illustrated sets take
// turns on the screen; karaoke lyric wipes, particle sparkles, a sparkle trail under the finger, Home and the Back
// key at any time, and at the end a results overlay with Home and Replay.
//
// Nothing is driven per frame. The whole stage is made at creation (SongStage); one master sequence on the layer
// calls the sections at fixed moments (the times below are from the scene's creation); each section starts
// finite chains on the stage's elements. The song is started once, at 3.75 s, and never queried: picture and sound
// stay in step because both start at known moments.
//
//    0.00 PartikelOpening   title wiped in with sparkles          Scene 1
//    3.75 frameIntro        the song starts                        Scene 1
//   18.75 frame1            first verse                            Scene 1
//   28.47 frame2            opacity1: Scene 2, Tuvi flies          Scene 2
//   38.25 frame3            opacity2: Scene 3, Tuvi rises          Scene 3
//   48.25 frameTengah       middle part                            Scene 3
//   58.25 frame1_add        opacity3: Scene 1 again                Scene 1
//   67.97 frame2_add        opacity1                               Scene 2
//   77.75 frame3_add        opacity2, glowing planets              Scene 3
//   87.75 frameEnd          Tuvi leaves upwards                    Scene 3
//  103.75 vfinish           results overlay                        Scene 3 under the overlay
//
// Files: lagu2velora.cpp (creation, timeline, lyrics, statAwal and the set switches, trail, results, way out),
// song_stage_table.cpp (the stage inventory, one row per element) and song_stage.cpp (SongStage, which builds it),
// song_paths.hpp (the paths that several elements fly together), lagu2velora_particles.cpp (the Partikel
// operations), lagu2velora_scene{1,2,3}.cpp (the sections of each set).
//
// Way out: Home and the Back key go to the main menu, Replay (only over the results) to a new song, each through
// a 0.35 s fade. The first press sets the closing target; any press after that, in the same frame or later, does
// nothing, so one closing never builds two scenes. A cancelled touch ends the sparkle trail like a lift.
#pragma once

#include "engine/actions.hpp"
#include "engine/particles.hpp"
#include "framework/scene_base.hpp"
#include "song/song_stage.hpp"

#include <initializer_list>
#include <string_view>

class Lagu2Velora final : public KelvoScene<Lagu2Velora> {
public:
    static constexpr const char* kSceneName = "Lagu2Velora";
    // Its closing panel borrows the results screen's pictures.
    static constexpr const char* kPictureFolders[] = {"Lagu2Velora", "DialogResults", "SceneResult"};

    // Closing targets.
    enum Target { kNone = 0, kHome = 1, kReplay = 2 };

    // The song, started by frameIntro (sound name, without extension).
    static constexpr const char* kSongSound = "sfx/song2_tavit_velora";

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonReplayCallback(eng::Node* sender);

    void playOpening() override;
    void playClosing() override;
    void afterClosing() override;

    // ----- first state and set switches -----
    void statAwal();
    // Scene 1 -> Scene 2.
    void opacity1();
    // Scene 2 -> Scene 3 with the twinkle field.
    void opacity2();
    // Scene 3 -> Scene 1; the Scene 2 and Scene 3 characters go back to where they started.
    void opacity3();

    // ----- particle effects (lagu2velora_particles.cpp); each removes itself when it has finished -----
    void PartikelOpening();
    void PartikelIntro();
    void PartikelFrame1();
    void PartikelFrame1_add();
    void PartikelFrame2_add();
    void PartikelFrameTengah();
    void PartikelFrame3_add();
    void PartikelFrameClosing();

    // ----- Scene 1 (lagu2velora_scene1.cpp) -----
    void frameIntro();
    void frame1();
    void frame1_add();
    void AnimasiBurungframeIntro(eng::Node& node);
    void AnimasiBungklonChange();

    // ----- Scene 2 (lagu2velora_scene2.cpp) -----
    // The clouds' drift and the seven twinkles' spin, started by playOpening and running for the scene's life.
    void startScene2AmbientLoops();
    void frame2();
    void frame2_add();
    void AnimasiTuviTerbang();

    // ----- Scene 3 (lagu2velora_scene3.cpp) -----
    void frame3();
    void frameTengah();
    void frame3_add();
    void frameEnd();
    void AnimasiTuviTerbang2();
    void AnimasiTuviTerbang3();
    void AnimasiTuviNaik(eng::Node& node);
    void AnimasiTuviNaik2(eng::Node& node);
    void AnimasiTuviNaik3(eng::Node& node);
    void AnimasiGlowPlanet(eng::Node& node);

    // ----- results -----
    // Song over: stops the sound and the layer's sequence, freezes the twinkles and brings in the overlay.
    void vfinish();
    // The overlay's idle loop; enables Replay.
    void AnimasiRepeatResult();

    // ----- helpers for the sections -----
    // Changes `image`'s anchor (fractions of its content size) without moving it on the screen: the position
    // moves by size x (new - old anchor). Later turns and scalings pivot about the new anchor.
    void setAnchor(eng::Node& image, eng::Vec2 anchor);
    using eng::Node::setAnchor;

    // Starts the lyric steps of a verse section of set 1, 2 or 3: both bars of the set to 0 %, then line A and
    // line B with their visibility chains and wipes. The sections call it first, before anything else.
    void startLyricLines(int set);

    // The stage element with this label (song_stage.hpp: labels, and what an unknown label does).
    eng::Sprite& stage(std::string_view label) { return m_stage.sprite(label); }
    SongStage& stageTable() { return m_stage; }
    // Starts `chain` on the element, beside whatever it already runs.
    void run(std::string_view label, eng::Act chain);
    // Starts a copy of `chain` on each element.
    void run(std::initializer_list<std::string_view> labels, const eng::Act& chain);
    // Swaps an element's picture (it keeps place, anchor, scale, rotation, opacity and actions).
    void swapImage(std::string_view label, const std::string& path) { m_stage.swapImage(label, path); }

    // Chain steps that call an operation of this scene ("call F", "call F with the node").
    eng::Act callOp(void (Lagu2Velora::*op)());
    eng::Act callOpWithNode(void (Lagu2Velora::*op)(eng::Node&));

    // Seconds since creation, by the frame loop's clock.
    double sceneTime() const;

    // Step counter of the Bungklon picture change: 1 at creation, one more per AnimasiBungklonChange.
    int bungklonStep = 1;

    eng::Button* homeButton() const { return m_homeButton; }
    eng::Button* replayButton() const { return m_replayButton; }
    eng::ParticleSystem* touchTrail() const { return m_touchTrail; }

protected:
    // Creation through SceneBase::init: the stage in its first state, the buttons in a menu at z 4 (above the
    // results overlay), the sparkle trail at z 10 over everything, then playOpening.
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    int menuZOrder() const override;
    void createOverlays() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    void onTouchCancelled(const eng::Touch& touch) override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    void startMasterSequence();
    void createTouchTrail();

    SongStage m_stage;
    eng::Button* m_homeButton = nullptr;
    eng::Button* m_replayButton = nullptr;
    eng::ParticleSystem* m_touchTrail = nullptr;
    double m_createdAt = 0;
};
