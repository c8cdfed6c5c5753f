#pragma once
#include "core/HasMain.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

// The player badge: a portrait (a picture from a web address, or a silhouette), the level on a
// small plate and a border; a press shows the name and level. On the battle screen it is the
// opponent's badge, drawn into one snapshot that turns grey and still while the local player is on
// turn and breathes otherwise; in the account panel it is the player's own, larger and still.
class McMan : public rt::Clip, public HasMain {
public:
    static constexpr int kSnapW = 134, kSnapH = 154;
    static constexpr double kBattleX = 100, kBattleY = 170;
    static constexpr double kAccountScale = 1.5;

    // Builds the badge: on the battle screen at (100, 170) unless the home screen shows, hidden;
    // loads the picture when an address is given.
    static std::shared_ptr<McMan> create(Main& m, unsigned l = 0, const std::string& pName = "",
                                         const std::string& imgUrl = "");
    ~McMan() override;

    unsigned level = 0;
    std::string name;
    bool isConnectionProblem = false;
    bool isLoadingImg = false;
    bool isUnloading = false;

    std::shared_ptr<rt::TextField> level_txt;
    std::shared_ptr<rt::Shape> mcBgLevel, mcAnonymous, mcBorder, mcMask;
    std::shared_ptr<rt::Clip> portrait;        // silhouette and picture holder, cut by the mask
    std::shared_ptr<rt::Bitmap> pictureHolder;
    std::shared_ptr<rt::Bitmap> snapshotHolder;

    // Whether this is the account panel's badge (fixed when it is built).
    bool isAccount() const { return isAccount_; }

    void refresh(unsigned l, const std::string& pName = "", const std::string& imgUrl = "");
    void show(bool isOn);
    void setOn();
    void setOff();
    void imgLoad(const std::string& imgPath);
    void unload();
    // Stops the breathing and the colour change.
    void cancelTimers();

    std::string toastText() const;
    // A picture arrived and is shown (live, or inside the snapshot).
    bool hasPicture() const { return pictureShown_; }
    bool hasSnapshot() const { return snapshotHolder->data() != nullptr; }

    static constexpr double kStroke = 1.5;

private:
    McMan(Main& m, unsigned l, const std::string& pName);
    void finish(const rt::BitmapDataPtr& picture);
    void breathe();
    void stopTweens();
    void setPlayerName(const std::string& pName);
    bool isAccount_ = false;
    bool breathing_ = false;
    bool pictureShown_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
