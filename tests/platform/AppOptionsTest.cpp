/*
 * Checks how a list of command-line arguments becomes an AppOptions value or an error text.
 * parse() returns both in one result, whose ok() has to be asked before the options are used. Two
 * tables hold the accepted and the refused lists, so a new rule of the parser usually needs just a
 * new row. The last test keeps the usage text in step with the option names.
 */
#include "app/AppOptions.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(AppOptions, NoArgumentsGiveTheDesktopDefaults) {
    const auto p = AppOptions::parse({});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_FALSE(p.options.headless);
    // A negative runFor means that no time was given. Zero can't serve for that, since "--run-for
    // 0" is accepted below as a real value.
    EXPECT_LT(p.options.runFor, 0);
    EXPECT_EQ(p.options.platform, "win");
    EXPECT_EQ(p.options.windowWidth, 0);
    EXPECT_TRUE(p.options.screenshot.empty());
    EXPECT_TRUE(p.options.lang.empty());
    EXPECT_FALSE(p.options.help);
}

TEST(AppOptions, UnderstoodArgumentLists) {
    // Each check looks only at the fields its arguments touch. Values may follow a space or an
    // equals sign, and of a repeated option the last one wins: ios, then win, gives win. The times
    // compare exactly because 3, 0.5 and 0 have exact doubles.
    const struct {
        std::vector<std::string> args;
        std::function<bool(const AppOptions&)> check;
    } cases[] = {
        {{"--headless", "--run-for", "3", "--screenshot", "out.png"},
         [](const AppOptions& o) { return o.headless && o.runFor == 3.0 && o.screenshot == "out.png"; }},
        {{"--run-for=0.5"}, [](const AppOptions& o) { return o.runFor == 0.5; }},
        {{"--run-for", "0"}, [](const AppOptions& o) { return o.runFor == 0.0; }},
        {{"--platform", "and"}, [](const AppOptions& o) { return o.platform == "and"; }},
        {{"--platform=ios"}, [](const AppOptions& o) { return o.platform == "ios"; }},
        {{"--platform", "ios", "--platform", "win"}, [](const AppOptions& o) { return o.platform == "win"; }},
        {{"--data-dir", "/tmp/player 2"}, [](const AppOptions& o) { return o.dataDir == "/tmp/player 2"; }},
        {{"--lang", "pl"}, [](const AppOptions& o) { return o.lang == "pl"; }},
        {{"--lang", "en"}, [](const AppOptions& o) { return o.lang == "en"; }},
        {{"--server", "http://127.0.0.1:8080/kv/"},
         [](const AppOptions& o) { return o.server == "http://127.0.0.1:8080/kv/"; }},
        {{"--server=https://game.example/"}, [](const AppOptions& o) { return o.server == "https://game.example/"; }},
        {{"--window", "720x1280"}, [](const AppOptions& o) { return o.windowWidth == 720 && o.windowHeight == 1280; }},
        {{"--help"}, [](const AppOptions& o) { return o.help; }},
        {{"-h"}, [](const AppOptions& o) { return o.help; }},
    };
    for (const auto& c : cases) {
        // The joined arguments serve only to name the failing row.
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const auto p = AppOptions::parse(c.args);
        ASSERT_TRUE(p.ok()) << line << ": " << p.error;
        EXPECT_TRUE(c.check(p.options)) << line;
    }
}

TEST(AppOptions, RefusedArgumentListsNameTheProblem) {
    // The error must quote the bad value, or the option's name where the value is missing, empty
    // or not wanted. Numbers must be read to their end, so "2s" is refused, and language codes are
    // case-sensitive.
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--fullscreen"}, "--fullscreen"},
        {{"-x"}, "-x"},
        {{"stray"}, "stray"},
        {{"--headless", "extra"}, "extra"},
        {{"--run-for"}, "--run-for"},
        {{"--run-for", "-1"}, "-1"},
        {{"--run-for", "soon"}, "soon"},
        {{"--run-for", "inf"}, "inf"},
        {{"--run-for", "2s"}, "2s"},
        {{"--screenshot"}, "--screenshot"},
        {{"--screenshot="}, "--screenshot"},
        {{"--platform", "linux"}, "linux"},
        {{"--lang", "de"}, "de"},
        {{"--lang", "PL"}, "PL"},
        {{"--server", "ftp://host/"}, "ftp://host/"},
        {{"--server", "127.0.0.1"}, "127.0.0.1"},
        {{"--server", "http://game.example/"}, "https://"},  // plain HTTP only to this machine
        {{"--window", "800"}, "800"},
        {{"--window", "0x600"}, "0x600"},
        {{"--window", "800x-600"}, "800x-600"},
        {{"--window", "800x600x2"}, "800x600x2"},
        {{"--window", "99999x600"}, "99999x600"},
        {{"--headless=yes"}, "--headless"},
        {{"--data-dir", ""}, "--data-dir"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const auto p = AppOptions::parse(c.args);
        EXPECT_FALSE(p.ok()) << line;
        // Looks for the text anywhere in the error, so the wording around it may change freely.
        EXPECT_NE(p.error.find(c.mentions), std::string::npos) << line << " -> " << p.error;
    }
}

TEST(AppOptions, UsageListsEveryOption) {
    const std::string u = AppOptions::usage();
    // This list is kept by hand: an option added to the parser has to be added here too.
    for (const char* o : {"--headless", "--run-for", "--screenshot", "--platform", "--data-dir", "--lang", "--server",
                          "--window", "--help"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

}  // namespace
