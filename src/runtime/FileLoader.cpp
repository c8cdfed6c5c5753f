/*
 * Delivers file contents to callbacks, either from disk or from bytes that a test supplies. The
 * disk loader does its checking and reading inside a scheduled task. The test loader appends each
 * request to a list and settles it once, from load(), provide(), complete() or fail(). In both, a
 * scheduled task holds a weak reference to the loader's alive_ token and gives up if the loader is
 * gone.
 */
#include "runtime/FileLoader.hpp"

#include "runtime/Scheduler.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace rt {

namespace {
constexpr const char* kLoadOp = "fileLoad";
}

// Only a whole ".." segment is refused: "a/../b" fails, while "a..b/c" passes. The loop also runs
// with start equal to the length, so the part after a trailing slash is checked as an empty
// segment.
bool isSafeRelativePath(const std::string& p) {
    if (p.empty() || p.front() == '/') return false;
    if (p.find('\\') != std::string::npos || p.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        if (p.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// ---------------------------------------------------------------- DiskFileLoader

DiskFileLoader::DiskFileLoader(Scheduler& s, std::string rootDir)
    : sched_(s), root_(std::move(rootDir)), alive_(std::make_shared<int>(0)) {}

void DiskFileLoader::load(const std::string& relPath, Done done, Fail fail) {
    // The task must hold the token weakly: a shared copy would keep it alive, and expired() could
    // not report that the loader was destroyed. That test has to come before any use of root_
    // through this.
    std::weak_ptr<int> alive = alive_;
    auto deliver = [this, alive, relPath, done = std::move(done), fail = std::move(fail)]() {
        if (alive.expired()) return;  // the loader went away: nobody is called back
        if (!isSafeRelativePath(relPath)) {
            if (fail) fail("path not allowed: " + relPath);
            return;
        }
        namespace fs = std::filesystem;
        const fs::path full = fs::path(root_) / relPath;
        std::error_code ec;
        if (!fs::is_regular_file(full, ec)) {
            if (fail) fail("file not found: " + relPath);
            return;
        }
        std::ifstream in(full, std::ios::binary);
        // At once, in the size found (a file that grows meanwhile is still read to its end).
        Bytes bytes;
        // With the error code set the size counts as 0, and the loop below then reads the whole
        // file in blocks.
        const auto size = fs::file_size(full, ec);
        bytes.resize(ec ? 0 : static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Drops the unfilled tail if the file shrank after it was measured. A full read leaves the
        // stream good, so the loop runs on until it meets the end.
        bytes.resize(static_cast<size_t>(in.gcount()));
        while (in) {
            char block[65536];
            in.read(block, sizeof block);
            bytes.insert(bytes.end(), block, block + in.gcount());
        }
        if (in.bad()) {
            if (fail) fail("cannot read: " + relPath);
            return;
        }
        if (done) done(bytes);
    };
    sched_.schedule(alive_.get(), kLoadOp, 0.0, std::move(deliver));
}

// ---------------------------------------------------------------- TestFileLoader

const Bytes* TestFileLoader::providedBytes(const std::string& path) const {
    // Searched from the back, so the latest bytes provided for a path win over earlier ones.
    for (auto it = provided_.rbegin(); it != provided_.rend(); ++it)
        if (it->first == path) return &it->second;
    return nullptr;
}

bool TestFileLoader::isWithheld(const std::string& path) const {
    for (const auto& w : withheld_)
        if (w == path) return true;
    return false;
}

void TestFileLoader::serve(size_t index, const Bytes& bytes) {
    Request& r = reqs_[index];
    if (r.settled) return;
    // Marked before the callback runs, so a nested provide() or complete() cannot settle this
    // request a second time.
    r.settled = true;
    Done done = std::move(r.done);
    r.fail = nullptr;
    if (done) done(bytes);  // may add requests: `r` is not used after this
}

void TestFileLoader::load(const std::string& relPath, Done done, Fail fail) {
    reqs_.push_back(Request{relPath, std::move(done), std::move(fail), false});
    // Entries are not removed from reqs_, so an index stays valid while a reference may dangle
    // once the list grows.
    const size_t index = reqs_.size() - 1;
    if (!auto_ || isWithheld(relPath) || !providedBytes(relPath)) return;
    if (!sched_) {
        serve(index, *providedBytes(relPath));
        return;
    }
    std::weak_ptr<int> alive = alive_;
    sched_->schedule(alive_.get(), kLoadOp, 0.0, [this, alive, index] {
        if (alive.expired()) return;
        // Looked up again when the task runs, so bytes provided since load() are the ones served.
        // If the request was settled meanwhile, serve() does nothing.
        const Bytes* b = providedBytes(reqs_[index].path);
        // Served from a copy, since the callback may call provide(), which can move the entry b
        // points to.
        if (b) serve(index, Bytes(*b));
    });
}

void TestFileLoader::provide(const std::string& path, Bytes bytes) {
    provided_.emplace_back(path, std::move(bytes));
    if (!auto_ || isWithheld(path)) return;
    // Pending requests are settled inside this call, even with a scheduler. The loop goes by index
    // and rereads the size because a callback may append requests.
    for (size_t i = 0; i < reqs_.size(); ++i)
        if (!reqs_[i].settled && reqs_[i].path == path) serve(i, Bytes(*providedBytes(path)));
}

void TestFileLoader::provideText(const std::string& path, const std::string& text) {
    provide(path, Bytes(text.begin(), text.end()));
}

void TestFileLoader::withhold(const std::string& path) {
    if (!isWithheld(path)) withheld_.push_back(path);
}

// Settles one request per call, so two pending loads of a path need two calls; false means that
// none was pending.
bool TestFileLoader::complete(const std::string& path, const Bytes& bytes) {
    for (size_t i = 0; i < reqs_.size(); ++i) {
        if (!reqs_[i].settled && reqs_[i].path == path) {
            serve(i, bytes);
            return true;
        }
    }
    return false;
}

bool TestFileLoader::fail(const std::string& path, const std::string& reason) {
    for (auto& r : reqs_) {
        if (!r.settled && r.path == path) {
            r.settled = true;
            Fail f = std::move(r.fail);
            r.done = nullptr;
            // The callback may add requests and invalidate r, so the function returns without
            // touching the list again.
            if (f) f(reason);
            return true;
        }
    }
    return false;
}

size_t TestFileLoader::pending(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : reqs_)
        if (!r.settled && (path.empty() || r.path == path)) ++n;
    return n;
}

} // namespace rt
