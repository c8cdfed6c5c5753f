#pragma once
#include "core/HasMain.hpp"
#include "duel/DuelStats.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class McBtn;
class McExtImg;
class McSzalik;
class McResultLevel;

// The result screen: closes every duel. It keeps the last view of the battle as a blurred, darkened
// picture, works out the duel's experience, updates the progress record and the credit points,
// reports the result (endGame) and the experience total (leaderboard), and 1.2 s later shows the
// outcome picture, the deck's scarf, the level bar (quick games), the ranking place or the league
// notice, the Back button and, where a rematch is offered, the Rematch button with its handshake.
class McGameResult : public rt::Clip, public HasMain {
    // The duel counters shown: the battle's duel's (with no battle screen yet, a record of its own).
    // Declared first: the counters below refer into it.
    std::shared_ptr<DuelStats> stats_;

public:
    explicit McGameResult(Main& m);
    ~McGameResult() override;

    // --- named children
    std::shared_ptr<McBtn> back_mc;     // "mcBackHome"
    std::shared_ptr<McBtn> mcRematch;
    std::shared_ptr<rt::Clip> mcContent;
    std::shared_ptr<McSzalik> mcSzalik;  // in mcContent
    std::shared_ptr<rt::Clip> mcFingers; // in mcContent, over the scarf after a win
    std::shared_ptr<McResultLevel> mcLevel;  // in mcContent
    std::shared_ptr<McExtImg> resultImg;     // the outcome picture, in mcContent
    std::shared_ptr<rt::Clip> mcPlace;       // the place panel (a link)
    std::shared_ptr<rt::TextField> line1_txt, line2_txt;  // of mcPlace

    // --- the duel's counters, kept by the battle's duel (each duel starts them at 0)
    unsigned& kill = stats_->kill;
    unsigned& dead = stats_->dead;
    unsigned& damage = stats_->damage;
    unsigned& points = stats_->points;

    // --- the rematch series
    std::string gameResult;        // the last duel's result, "" after the home screen
    bool rematchPossible = true;   // cleared by the battle's notices, set again by the home screen
    unsigned rematchGameId = 0;    // given by the server's rematchAsk replies

    // result "win", "lose", "draw" or "error"; the agreed starting morale; the opponent's morale left
    void show(const std::string& result, unsigned moraleStart = 0, unsigned enemyMoraleRest = 0);
    void showStep2(const std::string& result);
    // The ranking place of the endGame reply (quick games only).
    void showPlace(unsigned place);
    // The Back button and the back key: refuse the rematch, then home (through an interstitial).
    void backPress();
    void hide();
    // The server's answer to the rematch asking: "yes" starts the new duel, "no" refuses.
    void rematchAnswer(const std::string& answer, const std::string& status = "", unsigned privNr = 0,
                       bool myTurn = false);

    // --- what the screen shows, for tests and the end-to-end driver
    unsigned place = 0;  // the ranking place shown last (0: none since the screen opened)
    uint64_t expAdded() const { return expToAdd_; }
    const std::string& rematchStatus() const { return rematchStatus_; }
    bool prevLeagueGame() const { return prevLeagueGame_; }
    // The blurred, darkened battle picture (shown at 768 x 1366), and the sharp one it fades in
    // over, released once the fade is over.
    rt::Bitmap* battlePicture() const { return picture_.get(); }
    rt::Bitmap* sharpBattlePicture() const { return sharpPicture_.get(); }
    const std::array<uint64_t, 3>& levelBefore() const { return levelBefore_; }

    // --- scheduler keys and timings
    static constexpr const char* kShowStep2 = "showStep2";
    static constexpr const char* kGiveUp = "rematchGiveUp";
    static constexpr const char* kSlidePlace = "slidePlace";
    static constexpr double kStep2 = 1.2;
    static constexpr double kGiveUpAfter = 15.0;
    static constexpr double kPlaceDelay = 2.0;
    static constexpr double kPictureOffset = 171;  // the battle picture reaches this far above and below
    static constexpr double kBlur = 20, kBrightness = 0.6, kSaturation = 0.1;

private:
    void decideRematch(const std::string& result);
    void rematchPress();
    void rematchGiveUp();
    void showRefusal(bool withSound);
    void setRematchLook(const std::string& pl, const std::string& en, const std::string& color);
    void makeBattlePicture();
    void releaseBattlePicture();
    void releaseSharpPicture();
    void slidePlaceIn();
    void placeClick();
    void leave();
    void placeScarfBelowThePanel();
    void layoutButtons(double y, bool offered);
    unsigned lng() const;

    std::shared_ptr<rt::Clip> holder_;  // under every other child: the blurred battle picture
    std::shared_ptr<rt::Bitmap> picture_;       // blurred and darkened, half size shown doubled
    std::shared_ptr<rt::Bitmap> sharpPicture_;  // the battle as it ended, until the fade is over
    bool prevLeagueGame_ = false;
    std::string rematchStatus_;
    uint64_t expToAdd_ = 0;
    std::array<uint64_t, 3> levelBefore_{1, 0, 1000};
    unsigned privNrShown_ = 0;  // the game kind at the time of show
};
