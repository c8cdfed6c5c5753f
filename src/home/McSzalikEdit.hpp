#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>
#include <string>

class McBtn;
class McSzalik;
class McTitle;

// The scarf editor: steps the four colour layers of one deck's scarf (the stripes and the fringe
// locked below given levels) and renames the deck on the on-screen keyboard. Colours are stored at
// each step, the name when the editor is left. A name of the form "##" + six characters + "##"
// asks the server for the profile of that player code instead.
class McSzalikEdit : public rt::Clip, public HasMain {
public:
    static constexpr unsigned kRows = 4;
    static constexpr unsigned kNameWidth = 550;
    // Rows 2, 3 and 4 (index 1 to 3) are locked below these levels; row 1 never.
    static constexpr std::array<unsigned, kRows> kLockLevel = {0, 9, 6, 3};

    explicit McSzalikEdit(Main& m);
    std::shared_ptr<McTitle> mcTitle;
    std::shared_ptr<McSzalik> mcDeck;
    std::shared_ptr<McBtn> mcNameEdit, mcBack;
    std::array<std::shared_ptr<rt::TextField>, kRows> colorName_txt;
    std::array<std::shared_ptr<McBtn>, kRows> mcPrevColor, mcNextColor;
    std::array<std::shared_ptr<rt::Clip>, kRows> mcLockL, mcLockR;  // rows 2 to 4 only (index 0 empty)

    void show(unsigned nr = 0);
    void hide();
    // The restore-code check, then hide, then the deck list.
    void backPress();

    unsigned nrDeck() const { return nrDeck_; }
    unsigned level() const { return level_; }
    bool isLocked(unsigned row) const;  // row 1 to 4
    // One step of a row's layer: dir -1 previous, +1 next (what the arrows do).
    void stepColor(unsigned row, int dir);

    // The player code of a restore code "##xxxxxx##", its letters taken as capitals, or "" when
    // the text is not one.
    static std::string restoreCodeOf(const std::string& text);

private:
    void place();
    void nameButton();

    unsigned nrDeck_ = 0;
    unsigned level_ = 1;
};
