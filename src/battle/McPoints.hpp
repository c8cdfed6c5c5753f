#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

class McSzalik;

// One side's movement points, shown as "points/pointsTurn" on that side's deck scarf (the deck name
// while the side is not on turn and has none left). The instance name decides the role: "mcPoints"
// (own, at the bottom; it also carries the turn timer's label and the no-internet warning),
// "mcPointsEnemy" (the opponent's, at the top, its scarf turned over) and "mcPointsTutorial".
class McPoints : public rt::Clip, public HasMain {
public:
    enum class Role { Own, Enemy, Tutorial };
    static constexpr unsigned kBossPoints = 20;
    static constexpr double kWarningDelay = 12.0;

    McPoints(Main& m, const std::string& instanceName);
    ~McPoints() override;

    unsigned points = 0;
    unsigned pointsTurn = 0;
    bool isBoss = false;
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
    // Cancels the slide-in, the name slide and a pending warning.
    void cancelTimers();

    static constexpr const char* kSlideIn = "slideIn";
    static constexpr const char* kShowWarning = "showWarning";

private:
    void updateText();
    void resetWarning();
    Role role_;
    std::shared_ptr<rt::Shape> nameMask_;
    std::shared_ptr<rt::Shape> shadow_;
};
