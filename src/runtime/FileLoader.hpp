#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

using Bytes = std::vector<unsigned char>;

// Reads packaged files by relative path ("cards.xml", "minis/a1.rys"). Asynchronous: the outcome
// arrives on a later turn of the frame loop, never inside load(). Exactly one outcome per request,
// unless the request is withheld (test loader) or the loader is destroyed first.
class FileLoader {
public:
    using Done = std::function<void(const Bytes&)>;
    using Fail = std::function<void(const std::string& reason)>;
    virtual ~FileLoader() = default;
    virtual void load(const std::string& relPath, Done done, Fail fail) = 0;
};

class Scheduler;

// A packaged path is relative and stays inside its root: not empty, no leading '/', no ".."
// segment, no backslash, no NUL.
bool isSafeRelativePath(const std::string& relPath);

// Reads from a folder on disk; outcomes are delivered through the scheduler at the next turn.
// Paths are checked: no absolute paths, no "..", so outside text can never reach other files.
class DiskFileLoader final : public FileLoader {
public:
    DiskFileLoader(Scheduler& s, std::string rootDir);
    void load(const std::string& relPath, Done done, Fail fail) override;
    const std::string& root() const { return root_; }

private:
    Scheduler& sched_;
    std::string root_;
    std::shared_ptr<int> alive_;
};

// Test loader: records every request; the test completes, fails or withholds each one on command.
// Without a scheduler, files served automatically are delivered inside load(); with one, on the
// next turn of the loop like the disk loader.
class TestFileLoader final : public FileLoader {
public:
    TestFileLoader() = default;
    explicit TestFileLoader(Scheduler& s) : sched_(&s) {}
    struct Request {
        std::string path;
        Done done;
        Fail fail;
        bool settled = false;
    };
    void load(const std::string& relPath, Done done, Fail fail) override;
    // Serve files from this map automatically (others stay pending) when autoServe is on.
    void provide(const std::string& path, Bytes bytes);
    void provideText(const std::string& path, const std::string& text);
    void setAutoServe(bool on) { auto_ = on; }
    // Requests of this path stay pending even when it is provided (until complete() or fail()).
    void withhold(const std::string& path);
    bool complete(const std::string& path, const Bytes& bytes);  // settles the oldest pending one
    bool fail(const std::string& path, const std::string& reason = "test failure");
    size_t pending(const std::string& path = {}) const;
    const std::vector<Request>& requests() const { return reqs_; }

private:
    void serve(size_t index, const Bytes& bytes);
    const Bytes* providedBytes(const std::string& path) const;
    bool isWithheld(const std::string& path) const;

    std::vector<Request> reqs_;
    std::vector<std::pair<std::string, Bytes>> provided_;
    std::vector<std::string> withheld_;
    bool auto_ = true;
    Scheduler* sched_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace rt
