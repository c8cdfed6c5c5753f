#pragma once
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Main;
class WeaponBadge;

// The full-size view of one card (330 x 480 around its centre): card picture, text picture in the
// player's language, attack, health, cost, description, weapon badge and grey overlay. Once both
// pictures are in, every part is drawn into one snapshot and only the snapshot shows.
// The container it is shown in must expose `main` (HasMain).
class McCard : public rt::Clip {
public:
    using Text = std::optional<std::string>;  // nullopt keeps the current value

    static constexpr double kWidth = 330, kHeight = 480;
    static constexpr double kGrowTime = 0.2;
    static constexpr double kUseAlpha = 0.4;
    static constexpr double kHandScale = 0.57;

    explicit McCard(Text s = std::nullopt, int a = -1, int h = -1, int p = -1, Text d = std::nullopt,
                    Text sIdWeapon = std::nullopt);
    ~McCard() override;

    std::string sId;
    unsigned level = 0;
    unsigned attack = 0, health = 0, points = 0;
    std::string desc;
    double startX = 0, startY = 0, startR = 0, startScale = kHandScale;
    bool isAnim = false;
    bool isLoaded = false;
    bool isLoadedTxt = false;
    bool isUse = false;

    bool isOff() const { return isOff_; }
    void setIsOff(bool v);

    void loadCard(rt::DisplayObject* parent, bool sAnim = true, double dstS = 1, Text s = std::nullopt, int a = -1,
                  int h = -1, int p = -1, Text d = std::nullopt, Text sIdWeapon = std::nullopt);
    void imgLoad(const std::string& imgPath);
    void txtLoad(const std::string& imgPath);
    void setAnimOff() { isAnim = false; }
    void startUse();
    void cancelUse();
    void unloadCard();

    // Picture files of a card id; empty when the id is not a card id (a family letter and a number).
    static std::string cardPicturePath(const std::string& id);
    static std::string textPicturePath(const std::string& id, unsigned lng);

    // --- inspection
    unsigned snapshotCount() const { return snapshotCount_; }
    rt::DisplayObject* container() const { return container_; }
    double targetScale() const { return targetScale_; }
    rt::Bitmap* snapshot() const { return snapshot_.get(); }

    // --- the parts
    std::shared_ptr<rt::TextField> a_txt, h_txt, p_txt, d_txt;
    std::shared_ptr<WeaponBadge> mcMiniW;
    std::shared_ptr<rt::Shape> mcOff;

    static constexpr const char* kGrow = "grow";

private:
    void compose();
    void arrived(bool isText, uint64_t gen, const rt::BitmapDataPtr& data);
    void releasePictures();
    void releaseSnapshot();
    void setTexts();
    void placeStats();
    void request(bool isText, const std::string& path);

    bool isOff_ = false;
    bool sAnim_ = false;
    bool overlayOnly_ = false;
    double targetScale_ = 1;
    uint64_t gen_ = 0;           // bumped by every load and unload; late pictures are dropped
    bool cardLoading_ = false, txtLoading_ = false;
    bool cardIn_ = false, txtIn_ = false;            // the pictures of the current load have arrived
    unsigned snapshotCount_ = 0;
    rt::DisplayObject* container_ = nullptr;
    Main* main_ = nullptr;

    std::shared_ptr<rt::Clip> cardHolder_, txtHolder_;
    std::shared_ptr<rt::Bitmap> cardPic_, txtPic_;
    std::shared_ptr<rt::Shape> fallback_;    // drawn in place of a card picture that did not load
    std::shared_ptr<rt::Bitmap> snapshot_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
