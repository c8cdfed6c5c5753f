// The address rule: HTTPS anywhere, plain HTTP only to loopback, nothing else.
#include "runtime/HttpAddress.hpp"

#include <gtest/gtest.h>

// Runs a table of addresses through the address rule, which answers with a string: empty for an
// allowed address, otherwise the reason for the refusal. The table sets accepted forms, in either
// letter case and with or without a port, against near misses such as a name that merely begins
// like a loopback address. A second test looks at the wording of one refusal.
TEST(HttpAddress, AllowsHttpsAnywhereAndPlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://game.example/kv/", true},
        {"https://game.example:8443/serverData.php", true},
        {"HTTPS://Game.Example/", true},
        {"http://127.0.0.1:8787/", true},
        {"http://127.5.6.7/", true},
        {"http://localhost/kv/", true},
        {"http://LOCALHOST:80/", true},
        {"http://[::1]:8787/", true},
        {"http://game.example/", false},
        {"http://10.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},     // a name, not the loopback address
        {"http://127.0.0.1@evil.example/", false},     // user info before the real host
        {"http://evil.example#@127.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"http://127.0.0/", false},
        {"http://[::2]/", false},
        {"http://localhost.evil.example/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8787", false},
        {"", false},
        {"https:///nohost", false},
        {"http://127.0.0.1/a b", false},
        {"http://127.0.0.1/\r\nHost: x", false},
    };
    for (const auto& c : cases) {
        const std::string why = rt::HttpAddress::problem(c.url);
        EXPECT_EQ(why.empty(), c.allowed) << c.url << " -> " << why;
    }
}

TEST(HttpAddress, RefusalSaysWhatToUse) {
    const std::string why = rt::HttpAddress::problem("http://game.example/");
    // The message has to name the scheme to use and the host that was refused.
    EXPECT_NE(why.find("https://"), std::string::npos) << why;
    EXPECT_NE(why.find("game.example"), std::string::npos) << why;
}
