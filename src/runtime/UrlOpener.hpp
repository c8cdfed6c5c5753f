#pragma once
#include <string>
#include <vector>

namespace rt {

// Opens a web address in the desktop's browser. Only http:// and https:// addresses are taken;
// anything else is refused (a file path or another scheme could start a program).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Answers whether the address was handed to the opener.
    virtual bool open(const std::string& url) = 0;
    static bool isWebAddress(const std::string& url);
};

// The desktop's own opener: `xdg-open <url>` started with posix_spawnp and an argument vector
// (no shell reads the address); the child is reaped when it ends.
class SpawnUrlOpener final : public UrlOpener {
public:
    explicit SpawnUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool open(const std::string& url) override;

private:
    std::string program_;
};

// Keeps the addresses instead of opening them (tests, and runs without a display).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened;
};

}  // namespace rt
