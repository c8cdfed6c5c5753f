#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>
#include <string>

class McBtn;
class McTitle;

// The private game's join keypad: four code boxes filled by the digit keys, Clear and Go!; then the
// join attempt and, when the server knows no such game, the join error. A few hidden codes, taken
// only after three presses of Clear, switch card b5's voices or the force-host flag of matchmaking.
class McGameGuest : public rt::Clip, public HasMain {
public:
    explicit McGameGuest(Main& m);
    ~McGameGuest() override;

    std::shared_ptr<McTitle> mcTitle, mcJoinTitle;
    std::array<std::shared_ptr<rt::Clip>, 4> nr;  // nr0..nr3
    std::array<std::shared_ptr<rt::TextField>, 4> nr_txt;
    std::shared_ptr<rt::Clip> mcNrArrow, mcHeart;
    std::array<std::shared_ptr<McBtn>, 10> mcBtn;  // mcBtn0..mcBtn9
    std::shared_ptr<McBtn> mcBtnClear, mcBtnPlay, mcBtnBack;

    void show();
    void showJoinInfo();
    void showErrorInfo();

    // The join attempt runs: its code was sent and no answer has ended it.
    bool isJoinAttempt() const { return joinRunning_; }
    // The four boxes joined.
    std::string code() const;
    unsigned nrCounter = 0;
    unsigned clearCounter = 0;
    // Back shows in a join attempt that had no answer for this long, so the player is never stuck.
    static constexpr double kJoinTimeout = 30.0;
    static constexpr const char* kJoinTimeoutKey = "joinTimeout";
    static constexpr const char* kDedication = "Dla Oli, z całego serca.";

private:
    void reset(bool fromClear);
    void digit(unsigned d);
    void play();
    bool hiddenCode(const std::string& code);
    void back();
    void keysVisible(bool on);
    bool joinRunning_ = false;
};
