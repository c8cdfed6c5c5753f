#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Event.hpp"

#include <memory>
#include <string>

class McCard;

// The description popup: while a finger holds a piece or a deck-editor tile, the card is shown
// full size beside it; a tap on the popup or any release hides it. One card view, reused.
class McDesc : public rt::Clip, public HasMain {
public:
    explicit McDesc(Main& m);
    ~McDesc() override;

    std::shared_ptr<McCard> card;

    void show(const std::string& sId, unsigned a, unsigned h, unsigned p, const std::string& d, unsigned x,
              unsigned y, const std::string& sIdWeapon = "");
    void hide();

    // Where the card's centre goes for a piece at (x, y).
    struct Place {
        double x, y;
    };
    static Place placeFor(double x, double y, bool inBattle, double heightMod);

private:
    bool inBattle() const;
    void listen();
    void stopListening();
    rt::ListenerId tapId_ = 0, releaseId_ = 0;
    rt::DisplayObject* releaseOn_ = nullptr;
};
