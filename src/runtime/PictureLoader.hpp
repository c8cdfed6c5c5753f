#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/FileLoader.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// Loads a picture by packaged path (".rys" holds PNG or JPEG; decoded by content) or by remote
// http(s) address. Exactly one outcome, on a later turn of the loop; failure for a missing or
// undecodable file.
class PictureLoader {
public:
    using Loaded = std::function<void(BitmapDataPtr)>;
    using Failed = std::function<void(const std::string& reason)>;
    virtual ~PictureLoader() = default;
    virtual void load(const std::string& pathOrUrl, Loaded ok, Failed fail) = 0;
};

class Scheduler;
class HttpClient;

// Packaged pictures through a FileLoader, decoded with SDL2_image. Remote addresses are fetched with
// a GET through the given HTTP client (its address rule holds), their bodies bounded; without a
// client they fail (on the next turn when a scheduler is given, else inside load()).
class FilePictureLoader final : public PictureLoader {
public:
    static constexpr size_t kMaxRemoteBytes = 1u << 20;
    // A remote picture is an avatar: at most 1024 x 1024 = 2^20 pixels (4 MiB decoded). A few
    // compressed bytes can declare far more, so the size is read from the header first.
    static constexpr long kMaxRemotePixels = 1L << 20;
    // The decoding of a downloaded body: null, with the reason, when it is no picture or declares
    // more than kMaxRemotePixels.
    static BitmapDataPtr decodeRemote(const Bytes& bytes, std::string* whyNot = nullptr);
    explicit FilePictureLoader(FileLoader& files) : files_(files) {}
    FilePictureLoader(FileLoader& files, Scheduler& sched) : files_(files), sched_(&sched) {}
    void setRemote(HttpClient* http, size_t maxBytes = kMaxRemoteBytes) {
        http_ = http;
        maxRemoteBytes_ = maxBytes;
    }
    void load(const std::string& pathOrUrl, Loaded ok, Failed fail) override;
    static bool isRemote(const std::string& pathOrUrl);

private:
    void loadRemote(const std::string& url, Loaded ok, Failed fail);
    FileLoader& files_;
    Scheduler* sched_ = nullptr;
    HttpClient* http_ = nullptr;
    size_t maxRemoteBytes_ = kMaxRemoteBytes;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Test loader: records requests; completes (with given data or a generated 130 x 150 grey
// picture), fails or leaves each pending on command. Outcomes are delivered inside the call.
class TestPictureLoader final : public PictureLoader {
public:
    struct Request { std::string path; Loaded ok; Failed fail; bool settled = false; };
    void load(const std::string& pathOrUrl, Loaded ok, Failed fail) override;
    bool complete(const std::string& path, BitmapDataPtr data = nullptr);
    bool fail(const std::string& path, const std::string& reason = "test failure");
    void completeAll();
    size_t pending(const std::string& path = {}) const;
    const std::vector<Request>& requests() const { return reqs_; }
    static BitmapDataPtr placeholder();  // the generated 130 x 150 grey picture

private:
    std::vector<Request> reqs_;
};

} // namespace rt
