#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/FileLoader.hpp"

#include <functional>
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

// Packaged pictures through a FileLoader, decoded with SDL2_image. Remote addresses fail until an
// HTTP picture source is given.
class FilePictureLoader final : public PictureLoader {
public:
    explicit FilePictureLoader(FileLoader& files) : files_(files) {}
    void load(const std::string& pathOrUrl, Loaded ok, Failed fail) override;

private:
    FileLoader& files_;
};

// Test loader: records requests; completes (with a generated picture or given data), fails or
// withholds each on command. With autoComplete every request succeeds with a w x h picture
// on the next settle() (or at once from a test's point of view through settleAll()).
class TestPictureLoader final : public PictureLoader {
public:
    struct Request { std::string path; Loaded ok; Failed fail; bool settled = false; };
    void load(const std::string& pathOrUrl, Loaded ok, Failed fail) override;
    bool complete(const std::string& path, BitmapDataPtr data = nullptr);
    bool fail(const std::string& path, const std::string& reason = "test failure");
    void completeAll();
    size_t pending(const std::string& path = {}) const;
    const std::vector<Request>& requests() const { return reqs_; }

private:
    std::vector<Request> reqs_;
};

} // namespace rt
