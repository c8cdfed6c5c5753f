#pragma once
// A throwaway PostgreSQL cluster for tests: initdb into a temporary folder, the server started on a
// free loopback port with its socket in that folder (as the "postgres" system user when the tests
// run as root, since PostgreSQL refuses to run as root), stopped by its process id. One per test
// program, started at its first use; each test takes a fresh database on it. Every wait is bounded.
// Plain C++ (no test framework), so that benches may use it too.
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

class PgCluster {
public:
    // The cluster of this program; nullptr when PostgreSQL's programs are missing or the cluster
    // did not start, with the reason in `why`.
    static PgCluster* shared(std::string* why = nullptr) {
        static std::mutex m;
        static std::unique_ptr<PgCluster> cluster;
        static std::string problem;
        static bool tried = false;
        std::lock_guard lock(m);
        if (!tried) {
            tried = true;
            auto c = std::unique_ptr<PgCluster>(new PgCluster());
            if (c->start(problem)) cluster = std::move(c);
        }
        if (why) *why = problem;
        return cluster.get();
    }

    ~PgCluster() { stop(); }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // The address of a new, empty database on the cluster; empty when it could not be made.
    std::string freshDatabase() {
        std::lock_guard lock(mutex_);
        const std::string name = "kv_" + std::to_string(++databases_);
        PGconn* c = PQconnectdb(address("postgres").c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        PQfinish(c);
        return ok ? address(name) : std::string();
    }
    std::string address(const std::string& database) const {
        return "postgresql://kv@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string log() const {
        std::ifstream in(dir_ / "postgres.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The folder of PostgreSQL's server programs: KV_PG_BINDIR, else the one of "initdb" on the
    // path, else the newest under /usr/lib/postgresql (Debian's place); empty when none.
    static std::string binaries() {
        auto has = [](const std::filesystem::path& d) {
            std::error_code ec;
            return std::filesystem::exists(d / "initdb", ec) && std::filesystem::exists(d / "postgres", ec);
        };
        if (const char* d = std::getenv("KV_PG_BINDIR"); d && *d) return has(d) ? d : "";
        if (const char* path = std::getenv("PATH")) {
            std::stringstream dirs(path);
            for (std::string d; std::getline(dirs, d, ':');)
                if (!d.empty() && has(d)) return d;
        }
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (has(e.path() / "bin")) found.push_back(e.path() / "bin");
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
        });
        return found.empty() ? "" : found.back().string();
    }

private:
    PgCluster() = default;

    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        int port = -1;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    // Runs `args` as the cluster's owner, output to the log; returns the child's id. The child
    // only makes system calls before exec (the parent may have threads).
    pid_t spawn(const std::vector<std::string>& args, bool dieWithUs) {
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string logPath = (dir_ / "postgres.log").string();
        const bool asOwner = ::geteuid() == 0;
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (asOwner && (::setgroups(1, &gid_) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) ::_exit(126);
        // a test program that dies takes its cluster along (set after the change of user, which clears it)
        if (dieWithUs) ::prctl(PR_SET_PDEATHSIG, SIGINT);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    bool start(std::string& why) {
        const std::string bin = binaries();
        if (bin.empty()) {
            why = "PostgreSQL's server programs (initdb, postgres) were not found; install Debian's postgresql "
                  "or set KV_PG_BINDIR";
            return false;
        }
        dir_ = std::filesystem::temp_directory_path() / ("kv-pg-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) {
                why = "running as root and there is no \"postgres\" system user to run PostgreSQL as";
                return false;
            }
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
            if (::chown(dir_.c_str(), uid_, gid_) != 0) {
                why = "cannot hand " + dir_.string() + " to the postgres user";
                return false;
            }
        }
        const pid_t init = spawn({bin + "/initdb", "-D", (dir_ / "data").string(), "-A", "trust", "-U", "kv", "-E",
                                  "UTF8", "--locale=C", "--no-sync"},
                                 false);
        if (!waitExit(init, std::chrono::seconds(120))) {
            why = "initdb failed: " + log();
            return false;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = freePort();
            pid_ = spawn({bin + "/postgres", "-D", (dir_ / "data").string(), "-k", dir_.string(), "-p",
                          std::to_string(port_), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                          "synchronous_commit=off", "-c", "full_page_writes=off", "-c", "max_connections=300"},
                         true);
            if (waitReady(std::chrono::seconds(30))) return true;
            stopServer();
        }
        why = "the PostgreSQL server did not start: " + log();
        return false;
    }

    static bool waitExit(pid_t pid, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    bool waitReady(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        const std::string target = address("postgres");
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            if (PQping(target.c_str()) == PQPING_OK) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void stopServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGINT);  // fast shutdown: sessions are ended
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }

    void stop() {
        stopServer();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    std::filesystem::path dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t pid_ = -1;
    int port_ = -1;
    std::mutex mutex_;
    int databases_ = 0;
};

}  // namespace kvtest
