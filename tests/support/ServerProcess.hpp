#pragma once
// The game server as a child process on a free loopback port, for tests: started with its own
// database file, stopped by its process id (SIGTERM, or SIGKILL to simulate a crash).
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

class ServerProcess {
public:
#ifdef KV_SERVER_BIN
    static constexpr const char* kDefaultBinary = KV_SERVER_BIN;
#else
    static constexpr const char* kDefaultBinary = "kolvena-server";
#endif

    // `logFile` receives the server's error output (one line per refused request).
    ServerProcess(std::string database, std::string logFile, std::vector<std::string> extraArgs = {},
                  std::string binary = kDefaultBinary)
        : database_(std::move(database)), log_(std::move(logFile)), extra_(std::move(extraArgs)),
          binary_(std::move(binary)) {}
    ~ServerProcess() { kill(SIGKILL); }

    // Runs the server on these processor numbers only (as taskset does); empty: wherever.
    void pinTo(std::vector<int> cpus) { cpus_ = std::move(cpus); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server (on `port`, 0 for any free one) and waits up to 10 s for it to listen.
    // Returns the port, or -1.
    int start(int port = 0) {
        int out[2];
        if (::pipe(out) != 0) return -1;
        std::vector<std::string> args = {binary_, "--port", std::to_string(port), "--db", database_};
#ifdef KV_CONFIG_FILE
        args.insert(args.end(), {"--config", KV_CONFIG_FILE});
#endif
        args.insert(args.end(), extra_.begin(), extra_.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            if (!cpus_.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int c : cpus_) CPU_SET(c, &set);
                ::sched_setaffinity(0, sizeof set, &set);
            }
            ::dup2(out[1], 1);
            const int err = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err >= 0) ::dup2(err, 2);
            ::close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        const size_t at = text.find("127.0.0.1:");
        if (at == std::string::npos) {
            kill(SIGKILL);
            return -1;
        }
        port_ = std::atoi(text.c_str() + at + 10);
        return port_;
    }

    // Sends `sig` and waits up to 10 s for the exit; returns the exit code, 128 + signal, or -1.
    int kill(int sig = SIGTERM) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string database_, log_;
    std::vector<std::string> extra_;
    std::string binary_;
    std::vector<int> cpus_;
    pid_t pid_ = -1;
    int port_ = -1;
};

} // namespace kvtest
