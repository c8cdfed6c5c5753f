/*
 * Loads one picture at a time into a holder clip and disposes of its pixels on unload or
 * destruction. imgLoad() either refuses the path or hands it to the picture service, whose answer
 * ends in loaded() or failedLoad(). The loading_ and isLoaded flags make further imgLoad() calls
 * do nothing until the load has failed or imgUnload() has run.
 */
#include "core/McExtImg.hpp"

#include "core/PictureBands.hpp"

#include "core/Main.hpp"
#include "runtime/PictureLoader.hpp"

#include <cmath>

McExtImg::McExtImg(Main& m, Callback onLoaded) : HasMain(&m), onLoaded_(std::move(onLoaded)) {
    setName("mcExtImg");
}

McExtImg::~McExtImg() {
    if (picture_ && picture_->data()) picture_->data()->dispose();
}

bool McExtImg::isAcceptablePath(const std::string& p) {
    if (p.empty()) return false;
    auto scheme = p.find("://");
    if (scheme == std::string::npos) return true;  // packaged path; the file loader checks it
    std::string s = p.substr(0, scheme);
    return s == "http" || s == "https";
}

void McExtImg::imgLoad(const std::string& path, bool center) {
    if (loading_ || isLoaded) return;
    loading_ = true;
    failed_ = false;
    center_ = center;
    path_ = path;
    // A refusal is reported synchronously: the failure callback runs before imgLoad() returns.
    if (!isAcceptablePath(path) || !main->env.pictures) {
        failedLoad("refused address");
        return;
    }
    // The answer may come after this view is gone. The lambdas hold a raw this, so they first
    // check that alive_, which dies with the view, still exists.
    std::weak_ptr<int> alive = alive_;
    main->env.pictures->load(
        path,
        [this, alive](rt::BitmapDataPtr d) {
            if (!alive.expired()) loaded(d);
        },
        [this, alive](const std::string& why) {
            if (!alive.expired()) failedLoad(why);
        });
}

void McExtImg::loaded(const rt::BitmapDataPtr& data) {
    loading_ = false;
    if (!data) {
        failedLoad("no picture");
        return;
    }
    picture_ = std::make_shared<rt::Bitmap>(data, true);
    holder_ = std::make_shared<rt::Clip>();
    holder_->setName("holder");
    if (edgeBands_) holder_->addChild(PictureBands::make(*data));
    holder_->addChild(picture_);
    // Centring rounds to whole pixels: a width of 101 gives floor(-50.5 + 0.5) = -50.
    if (center_)
        holder_->setPosition(std::floor(-data->width() / 2.0 + 0.5), std::floor(-data->height() / 2.0 + 0.5));
    else
        holder_->setPosition(0, 0);
    addChild(holder_);
    if (onLoaded_) onLoaded_();
    isLoaded = true;
}

void McExtImg::failedLoad(const std::string& reason) {
    loading_ = false;
    failed_ = true;
    if (onFailed_) onFailed_(reason);
}

void McExtImg::imgUnload() {
    if (!isLoaded) return;
    if (picture_ && picture_->data()) picture_->data()->dispose();
    if (picture_) picture_->release();
    if (holder_) holder_->removeFromParent();
    picture_.reset();
    holder_.reset();
    isLoaded = false;
}
