#pragma once

namespace rt {

// Silences the process's standard error while it lives: system libraries probed at start-up
// (sound servers, display servers) print their own failures, which the caller reports in one line.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace rt
