#include "runtime/UrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace rt {

bool UrlOpener::isWebAddress(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters inside an address
    return url.size() > (url[4] == 's' ? 8u : 7u);
}

bool SpawnUrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) return false;
    std::string prog = program_, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // the opener returns at once (it hands the address to the browser); reaped off the frame loop
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool RecordingUrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace rt
