/*
 * Checks which addresses may leave the program and how they are handed to an external opener. The
 * address rule is tried on its own and through RecordingUrlOpener, which keeps accepted addresses
 * in a list. SpawnUrlOpener is then pointed at a small script that writes down its arguments, so
 * the test can read back what the child process received.
 */
#include "support/TestDir.hpp"

#include "runtime/UrlOpener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// The scheme is matched in lower case from the very first character, and blanks or line breaks
// refuse the address wherever they stand.
TEST(UrlOpener, WebAddressTable) {
    struct Row {
        const char* url;
        bool web;
    };
    const Row rows[] = {
        {"https://store.example/app?id=1", true}, {"http://127.0.0.1:8787/web/ranking.html", true},
        {"https://", false},                      {"ftp://x.example/", false},
        {"file:///etc/passwd", false},            {"javascript:alert(1)", false},
        {"--help", false},                        {" https://x.example/", false},
        {"https://x.example/a b", false},         {"https://x.example/\n", false},
        {"HTTPS://x.example/", false},            {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.url);
        EXPECT_EQ(rt::UrlOpener::isWebAddress(r.url), r.web);
        rt::RecordingUrlOpener rec;
        EXPECT_EQ(rec.open(r.url), r.web);
        EXPECT_EQ(rec.opened.size(), r.web ? 1u : 0u);
    }
}

TEST(UrlOpener, TheAddressReachesTheOpenerAsOneArgumentAndNoShellReadsIt) {
    const auto dir = kvtest::freshTestDir("kv-opener");
    const auto out = dir / "args.txt";
    const auto marker = dir / "pwned";
    const auto prog = dir / "fake-open";
    {
        std::ofstream s(prog);
        // The script writes its argument count and first argument as "count|argument", so an
        // address split in two would not start with "1|".
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
    // A shell would expand ${IFS} to blanks and create the marker file. The text itself holds no
    // blank, so the address rule lets it through to the opener.
    const std::string url = "https://x.example/?a=1;touch${IFS}" + marker.string() + "&b=$(id)`id`";
    rt::SpawnUrlOpener opener(prog.string());
    ASSERT_TRUE(opener.open(url));
    std::string got;
    // open() may return before the child has written its file, so the result is polled for.
    for (int i = 0; i < 200 && got.empty(); ++i) {  // at most 2 s for the child
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        got = ss.str();
    }
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(rt::SpawnUrlOpener((dir / "missing").string()).open("https://x.example/"));
    std::filesystem::remove_all(dir);
}
