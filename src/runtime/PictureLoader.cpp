/*
 * Turns a path or address into a decoded picture, and provides a manually driven loader for tests.
 * load() sends remote addresses to the HTTP client when one is set, refuses them when none is, and
 * gives the rest to the file loader; the bytes that arrive are decoded inside the callback, which
 * reports through ok or fail. Those callbacks hold a weak token of the loader and do nothing once
 * it is gone. The test loader queues requests and settles them on command.
 */
#include "runtime/PictureLoader.hpp"

#include "runtime/HttpClient.hpp"
#include "runtime/PictureHeader.hpp"
#include "runtime/Scheduler.hpp"

namespace rt {

BitmapDataPtr FilePictureLoader::decodeRemote(const Bytes& bytes, std::string* whyNot) {
    const auto header = PictureHeader::read(bytes);
    // Each side is tested before the product, so with a 64-bit long the product stays within 2^40
    // and cannot overflow. 1024 x 1024 = 1048576 passes, 2048 x 1024 is refused. Without a usable
    // header the data goes on to the decoder, which gets the same limit.
    if (header && header->width > 0 && header->height > 0 &&
        (header->width > kMaxRemotePixels || header->height > kMaxRemotePixels ||
         header->width * header->height > kMaxRemotePixels)) {
        if (whyNot)
            *whyNot = "too large (" + std::to_string(header->width) + " x " + std::to_string(header->height) + " pixels)";
        return nullptr;
    }
    BitmapDataPtr pic = BitmapData::decode(bytes, kMaxRemotePixels);
    if (!pic && whyNot) *whyNot = "not a picture";
    return pic;
}

bool FilePictureLoader::isRemote(const std::string& p) {
    return p.rfind("http://", 0) == 0 || p.rfind("https://", 0) == 0;
}

void FilePictureLoader::load(const std::string& pathOrUrl, Loaded ok, Failed fail) {
    std::weak_ptr<int> alive = alive_;
    if (isRemote(pathOrUrl) && http_) {
        loadRemote(pathOrUrl, std::move(ok), std::move(fail));
        return;
    }
    if (isRemote(pathOrUrl)) {
        auto refuse = [alive, fail = std::move(fail)] {
            if (!alive.expired() && fail) fail("remote pictures are not available");
        };
        if (sched_)
            sched_->schedule(alive_.get(), "pictureLoad", 0.0, std::move(refuse));
        else
            refuse();
        return;
    }
    // Both closures need fail, the first for bytes that do not decode, so the callbacks are copied
    // rather than moved.
    files_.load(
        pathOrUrl,
        [alive, pathOrUrl, ok, fail](const Bytes& bytes) {
            if (alive.expired()) return;
            BitmapDataPtr pic = BitmapData::decode(bytes);
            if (!pic) {
                if (fail) fail("not a picture: " + pathOrUrl);
                return;
            }
            if (ok) ok(std::move(pic));
        },
        [alive, fail](const std::string& reason) {
            if (!alive.expired() && fail) fail(reason);
        });
}

// Needs http_ to be set, which load() checks. A status other than 200 fails, even when a body came
// with it.
void FilePictureLoader::loadRemote(const std::string& url, Loaded ok, Failed fail) {
    std::weak_ptr<int> alive = alive_;
    http_->get(
        url, maxRemoteBytes_,
        [alive, url, ok, fail](int status, const std::string& body) {
            if (alive.expired()) return;
            if (status != 200) {
                if (fail) fail("picture " + url + " answered " + std::to_string(status));
                return;
            }
            std::string whyNot;
            BitmapDataPtr pic = decodeRemote(Bytes(body.begin(), body.end()), &whyNot);
            if (!pic) {
                if (fail) fail("picture " + url + ": " + whyNot);
                return;
            }
            if (ok) ok(std::move(pic));
        },
        [alive, fail](const std::string& reason) {
            if (!alive.expired() && fail) fail(reason);
        });
}

// ---------------------------------------------------------------- TestPictureLoader

BitmapDataPtr TestPictureLoader::placeholder() { return BitmapData::create(130, 150, 0xFF808080); }

void TestPictureLoader::load(const std::string& pathOrUrl, Loaded ok, Failed fail) {
    reqs_.push_back(Request{pathOrUrl, std::move(ok), std::move(fail), false});
}

bool TestPictureLoader::complete(const std::string& path, BitmapDataPtr data) {
    for (auto& r : reqs_) {
        if (r.settled || r.path != path) continue;
        r.settled = true;
        // Moved to a local because the callback may grow reqs_, which would relocate the function
        // while it runs. With settled already set, a nested complete() for the same path goes to
        // the next request.
        Loaded ok = std::move(r.ok);
        r.fail = nullptr;
        if (ok) ok(data ? std::move(data) : placeholder());  // may add requests: `r` is done with
        return true;
    }
    return false;
}

bool TestPictureLoader::fail(const std::string& path, const std::string& reason) {
    for (auto& r : reqs_) {
        if (r.settled || r.path != path) continue;
        r.settled = true;
        Failed f = std::move(r.fail);
        r.ok = nullptr;
        if (f) f(reason);
        return true;
    }
    return false;
}

void TestPictureLoader::completeAll() {
    // Only the requests pending now: ones made by the callbacks stay pending.
    const size_t n = reqs_.size();
    // Indexed, since a callback may reallocate the vector; settled is tested at each step in case
    // an earlier callback has settled that request.
    for (size_t i = 0; i < n; ++i) {
        if (reqs_[i].settled) continue;
        reqs_[i].settled = true;
        Loaded ok = std::move(reqs_[i].ok);
        reqs_[i].fail = nullptr;
        if (ok) ok(placeholder());
    }
}

size_t TestPictureLoader::pending(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : reqs_)
        if (!r.settled && (path.empty() || r.path == path)) ++n;
    return n;
}

} // namespace rt
