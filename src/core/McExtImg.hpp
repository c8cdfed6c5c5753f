#pragma once
#include "core/HasMain.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"

#include <functional>
#include <memory>
#include <string>

// The picture view: loads one packaged picture (or an http(s) picture) by path, optionally
// centred, and calls back once it is shown. A load that fails calls the failure callback and
// leaves the view empty and ready for another load.
class McExtImg : public rt::Clip, public HasMain {
public:
    using Callback = std::function<void()>;
    using FailCallback = std::function<void(const std::string& reason)>;
    explicit McExtImg(Main& m, Callback onLoaded = {});
    ~McExtImg() override;

    bool isLoaded = false;

    void imgLoad(const std::string& path, bool center = false);
    void imgUnload();
    void setOnFailed(FailCallback f) { onFailed_ = std::move(f); }
    // A full-screen background: its top and bottom rows continue past its edges (PictureBands).
    void setEdgeBands(bool on) { edgeBands_ = on; }

    bool isLoading() const { return loading_; }
    bool isFailed() const { return failed_; }
    const std::string& path() const { return path_; }
    rt::Bitmap* picture() const { return picture_.get(); }

    // Remote addresses are accepted only as http(s); everything else is a packaged path.
    static bool isAcceptablePath(const std::string& path);

private:
    void loaded(const rt::BitmapDataPtr& data);
    void failedLoad(const std::string& reason);

    Callback onLoaded_;
    FailCallback onFailed_;
    bool loading_ = false;
    bool failed_ = false;
    bool center_ = false;
    bool edgeBands_ = false;
    std::string path_;
    std::shared_ptr<rt::Clip> holder_;
    std::shared_ptr<rt::Bitmap> picture_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
