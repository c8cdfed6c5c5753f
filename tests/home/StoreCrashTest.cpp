// The store under a crash: a child process (this test program again) writes decks, settings and
// progress and reports each write the store acknowledged; it is killed with SIGKILL at a random
// moment, many times over one data folder. After each kill the store opens undamaged and holds
// every acknowledged write (or the one that was under way).
#include "support/TestClient.hpp"

#include "core/SO.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>

extern char** environ;

namespace {

constexpr const char* kDirVar = "KV_STORE_CRASH_DIR";
constexpr const char* kFdVar = "KV_STORE_CRASH_FD";
constexpr const char* kStartVar = "KV_STORE_CRASH_START";

void say(int fd, const std::string& line) {
    const std::string l = line + "\n";
    ssize_t off = 0;
    while (off < static_cast<ssize_t>(l.size())) {
        const ssize_t n = ::write(fd, l.data() + off, l.size() - static_cast<size_t>(off));
        if (n <= 0) _exit(3);
        off += n;
    }
}

}  // namespace

// The writer: runs only when started by the test below.
TEST(StoreCrashChild, WritesAndAcknowledges) {
    const char* dir = std::getenv(kDirVar);
    const char* fdText = std::getenv(kFdVar);
    if (!dir || !fdText) GTEST_SKIP() << "started by StoreCrash only";
    const int fd = std::atoi(fdText);
    const unsigned start = static_cast<unsigned>(std::atoi(std::getenv(kStartVar)));
    kvtest::ClientSetup s;
    s.dataDir = dir;
    kvtest::TestClient c(s);
    Main& m = c.startWithCoreServices();
    SO& so = *m.so;
    for (unsigned j = start;; ++j) {
        if (so.setExp(j)) say(fd, "exp " + std::to_string(j));
        if (so.setCards(1, "a1,n" + std::to_string(j))) say(fd, "cards " + std::to_string(j));
        if (so.setName(2, "N" + std::to_string(j))) say(fd, "name " + std::to_string(j));
        if (so.setIsMusic(j % 2 == 0) && so.setNotifyType(1 + j % 9)) say(fd, "notify " + std::to_string(j));
    }
}

TEST(StoreCrash, EveryAcknowledgedWriteSurvivesSigkill) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("kv_store_crash_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::mt19937 rng(20261227);
    std::map<std::string, unsigned> acked;  // the last acknowledged value of each kind
    unsigned next = 1;
    constexpr int kRuns = 20;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int run = 0; run < kRuns && std::chrono::steady_clock::now() < deadline; ++run) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        const std::string dirEnv = std::string(kDirVar) + "=" + dir;
        const std::string fdEnv = std::string(kFdVar) + "=" + std::to_string(pipeFd[1]);
        const std::string startEnv = std::string(kStartVar) + "=" + std::to_string(next);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(const_cast<char*>(dirEnv.c_str()));
        env.push_back(const_cast<char*>(fdEnv.c_str()));
        env.push_back(const_cast<char*>(startEnv.c_str()));
        env.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=StoreCrashChild.*";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
        ::close(pipeFd[1]);

        // read acknowledgements until a random number of them, then kill at once
        std::uniform_int_distribution<int> many(1, 30);
        const int killAfter = many(rng);
        std::string buffer;
        int lines = 0;
        // Takes a chunk of the pipe; false at its end.
        auto take = [&] {
            char chunk[512];
            const ssize_t n = ::read(pipeFd[0], chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
            size_t nl;
            while ((nl = buffer.find('\n')) != std::string::npos) {
                std::istringstream line(buffer.substr(0, nl));
                buffer.erase(0, nl + 1);
                std::string kind;
                unsigned v = 0;
                line >> kind >> v;
                acked[kind] = v;
                next = std::max(next, v + 1);
                ++lines;
            }
            return true;
        };
        const auto runEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lines < killAfter && std::chrono::steady_clock::now() < runEnd) {
            pollfd p{pipeFd[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            if (!take()) break;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // What the writer acknowledged before it died and was not read yet counts too.
        while (take()) {
        }
        ::close(pipeFd[0]);
        ASSERT_GT(lines, 0) << "the writer acknowledged nothing in run " << run;

        // the store opens whole and holds each acknowledged value, or the next one that was under way
        kvtest::ClientSetup s;
        s.dataDir = dir;
        kvtest::TestClient c(s);
        Main& m = c.startWithCoreServices();
        SO& so = *m.so;
        EXPECT_FALSE(so.recoveredDamagedFile()) << "run " << run;
        auto within = [&](const std::string& kind, unsigned stored) {
            if (!acked.count(kind)) return;
            EXPECT_GE(stored, acked[kind]) << kind << " run " << run;
            EXPECT_LE(stored, acked[kind] + 1) << kind << " run " << run;
        };
        within("exp", so.exp());
        const std::string cards = so.getCards(1);
        ASSERT_EQ(cards.rfind("a1,n", 0), 0u) << cards;
        within("cards", static_cast<unsigned>(std::stoul(cards.substr(4))));
        const std::string name = so.getName(2);
        ASSERT_EQ(name.rfind("N", 0), 0u) << name;
        within("name", static_cast<unsigned>(std::stoul(name.substr(1))));
        if (acked.count("notify")) {
            const unsigned j = so.notifyType();
            EXPECT_TRUE(j == 1 + acked["notify"] % 9 || j == 1 + (acked["notify"] + 1) % 9) << "run " << run;
        }
        // the next writer carries on from the stored values
        next = std::max({next, so.exp() + 1});
        if (m.so) m.so.reset();
        c.main.reset();
    }
    std::filesystem::remove_all(dir);
}
