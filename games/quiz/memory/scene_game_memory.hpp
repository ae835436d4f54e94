// SceneGameMemory: the pairs game. Five boards of 2, 3, 4, 5 and 6 pairs in one game; each board shows all its
// cards for a moment (no touch turns a card during those 3 s), then the child turns two cards at a time. A found
// pair stays up; a wrong pair turns back and costs nothing. Clearing the fifth board gives five stars and fades
// to the results scene.
//
// Cards are children of the layer tagged 212 + index (index 0 top left, the top row left to right, then the
// bottom row). A face-up card carries two children, the face (tag 0) and the picture (tag 1); a face-down card
// has none. A turn squeezes the card horizontally to 0 in 0.2 s, swaps the face, and widens it back in 0.2 s.
//
// Every random draw is the C library's rand(): the picture pool is a permutation of the 16 pictures, drawn by
// rejection, and each pair is dealt onto two free places drawn by rejection.
//
// Closing targets (all through a 0.5 s fade): 0 main menu (Home), 1 game chooser (Back, Back key), 2 results
// (after board 5; resultsStar 5, resultsGame 1 written first). Home and Back work even while frozen.
#pragma once

#include "engine/actions.hpp"
#include "framework/scene_base.hpp"
#include "games/quiz/memory/memory_boards.hpp"

#include <array>

class SceneGameMemory final : public KelvoScene<SceneGameMemory> {
public:
    static constexpr const char* kSceneName = "SceneGameMemory";
    static constexpr int kTargetMenu = 0;
    static constexpr int kTargetChooser = 1;
    static constexpr int kTargetResults = 2;
    static constexpr int kResultsGameCode = 1;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    void playOpening() override;
    void afterClosing() override;

    // Begins a game at board 1; the board is built 1 s later.
    void start();
    // Builds the board of the current level (clearing the previous one) and starts its preview.
    void resetPlay();
    void randomGambar();
    bool isBeda(int i) const;
    void randomPosisi();
    // Face down -> face up (face and picture added), face up -> face down (children removed).
    void pasangGambarWithParam(eng::Node* card);
    void bukaSemua();
    void bKartuFinish();
    void cekKartu();
    bool cekMenang() const;
    void hapusGambar1();
    void hapusGambar2();

    void sKartuOpen();
    void sKartuBack();
    void sBintang();
    void sWin();
    void sTitle();

    // 1..5 while playing, 0 once board 5 is won.
    int level() const { return m_level; }
    int cardCount() const { return m_cardCount; }
    bool boardReady() const { return m_boardReady; }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Node* card(int index) const;
    // Squeeze to 0 horizontally, swap the face, widen back: 0.2 s each way. The preview's turns click at the swap.
    eng::Act turn(bool soundAtSwap);
    void turnUp(int index);

    int m_level = 0;
    int m_cardCount = 0;
    int m_pictureCount = quiz::memory::kPictureCount;
    std::array<int, quiz::memory::kPictureCount> m_picturePool{};
    std::array<int, quiz::memory::kMaxCards> m_cardPicture{};
    std::array<int, quiz::memory::kMaxCards> m_cardState{};
    int m_openCount = 0;
    int m_firstCard = 0;
    int m_secondCard = 0;
    bool m_boardReady = false;
    float m_cardScale = 0;
    float m_pictureScale = 0;

    eng::Button* m_home = nullptr;
    eng::Button* m_back = nullptr;
};
