#pragma once
#include "core/HasMain.hpp"
#include "duel/Duel.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

class DuelPlayer;
class McSzalik;

// One side's movement points, shown as "points/pointsTurn" on that side's deck scarf (the deck name
// while the side is not on turn and has none left). The instance name decides the role: "mcPoints"
// (own, at the bottom; it also carries the turn timer's label and the no-internet warning),
// "mcPointsEnemy" (the opponent's, at the top, its scarf turned over) and "mcPointsTutorial".
// A bar of the battle shows a side of its duel: its operations go to the duel, which keeps the rule
// (the boss points of an e8 on the board), and the bar shows what the duel reports. The tutorial's
// bar keeps a side of its own, with no board behind it.
class McPoints : public rt::Clip, public HasMain {
    // The side whose points this bar shows. Declared first: the named fields below refer into it.
    std::shared_ptr<DuelSide> side_;

public:
    enum class Role { Own, Enemy, Tutorial };
    static constexpr unsigned kBossPoints = DuelSide::kBossPoints;
    static constexpr double kWarningDelay = 12.0;

    // A bar with a side of its own.
    McPoints(Main& m, const std::string& instanceName);
    // A bar of a duel's side.
    McPoints(Main& m, const std::string& instanceName, Duel& duel, Duel::Side side, DuelPlayer& player);
    ~McPoints() override;

    const std::shared_ptr<DuelSide>& side() const { return side_; }

    unsigned& points = side_->points;
    unsigned& pointsTurn = side_->pointsTurn;
    bool& isBoss = side_->isBoss;
    bool isInternetProblem = false;
    std::string szalikName;     // the deck name drawn on the scarf when the bar was shown
    std::string newSzalikName;  // the text shown, or sliding in, on the scarf

    std::shared_ptr<McSzalik> mcSzalik;
    std::shared_ptr<rt::TextField> time_txt;
    std::shared_ptr<rt::TextField> internet_txt;

    Role role() const { return role_; }

    void show(bool isQS = false);
    void hide();
    void newTurnPoints();
    void reducePoints(unsigned p);
    void setOff();
    void internetProblem(bool isProblem);
    // Shows the points as they stand, sliding the scarf's text when it changed.
    void showPoints();
    // Cancels the slide-in, the name slide and a pending warning.
    void cancelTimers();

    static constexpr const char* kSlideIn = "slideIn";
    static constexpr const char* kShowWarning = "showWarning";

private:
    McPoints(Main& m, const std::string& instanceName, std::shared_ptr<DuelSide> side);
    // Runs a rule of the duel (a bar of the battle) or of the own side, and shows the outcome.
    template <class Duelled, class Own>
    void change(Duelled onDuel, Own onSide);
    Duel* duel_ = nullptr;
    Duel::Side sideOf_ = Duel::Side::Local;
    DuelPlayer* player_ = nullptr;
    void resetWarning();
    Role role_;
    std::shared_ptr<rt::Shape> nameMask_;
    std::shared_ptr<rt::Shape> shadow_;
};
