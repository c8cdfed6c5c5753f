/*
 * Checks the settings store: flat JSON values read back as text or numbers, the order in which
 * sources win, and the refusal of bad files. A value from set() beats the environment, which beats
 * the file. Each test writes its files into its own temporary folder and loads them through
 * loadFile().
 */
#include "platform/TempDir.hpp"
#include "runtime/Config.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets an environment variable for the length of a test.
class EnvVar {
public:
    // Keeps only the pointer, so the name must outlive the object; the string literals used here
    // do.
    EnvVar(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    // Removes the variable and doesn't bring back a value it had before the test.
    ~EnvVar() { unsetenv(name_); }

private:
    const char* name_;
};

TEST(Config, ReadsFlatValuesAsText) {
    TempDir dir;
    dir.writeText("settings.json", R"({"serverUrl": "http://127.0.0.1:8080/", "retry": 2.5, "count": 3,
                                      "isTest": true, "isAma": false, "empty": ""})");
    rt::Config c;
    std::string error;
    ASSERT_TRUE(c.loadFile(dir.file("settings.json"), &error)) << error;
    EXPECT_EQ(c.get("serverUrl"), "http://127.0.0.1:8080/");
    // Numbers and booleans come back as their JSON spelling, so callers compare with "true" and
    // not with a bool.
    EXPECT_EQ(c.get("count"), "3");
    EXPECT_EQ(c.get("isTest"), "true");
    EXPECT_EQ(c.get("isAma"), "false");
    EXPECT_EQ(c.get("empty"), "");
    EXPECT_EQ(c.get("absent"), std::nullopt);
    EXPECT_EQ(c.getOr("absent", "fallback"), "fallback");
    EXPECT_EQ(c.getOr("count", "fallback"), "3");
    EXPECT_DOUBLE_EQ(c.getNumber("retry", 0), 2.5);
    EXPECT_DOUBLE_EQ(c.getNumber("count", 0), 3);
    // Text that is no number gives the caller's fallback, just as an absent key does.
    EXPECT_DOUBLE_EQ(c.getNumber("serverUrl", 7), 7);  // not a number
    EXPECT_DOUBLE_EQ(c.getNumber("empty", 7), 7);
    EXPECT_DOUBLE_EQ(c.getNumber("absent", -1), -1);
}

TEST(Config, EnvironmentOverridesTheFileAndSetOverridesBoth) {
    TempDir dir;
    dir.writeText("settings.json", R"({"cipher-key": "from file", "adUnit.win": "file ad", "other": "kept"})");
    // A key maps to its variable by the prefix, upper case, and an underscore for a dash or a dot:
    // "adUnit.win" is looked up as KOLVENA_ADUNIT_WIN.
    EnvVar key("KOLVENA_CIPHER_KEY", "from env");
    EnvVar ad("KOLVENA_ADUNIT_WIN", "env ad");
    EnvVar extra("KOLVENA_ONLYINENV", "42.5");
    rt::Config c;
    ASSERT_TRUE(c.loadFile(dir.file("settings.json")));
    EXPECT_EQ(c.get("cipher-key"), "from env");
    EXPECT_EQ(c.get("adUnit.win"), "env ad");
    EXPECT_EQ(c.get("other"), "kept");
    EXPECT_DOUBLE_EQ(c.getNumber("onlyInEnv", 0), 42.5);  // a key the file lacks

    c.set("cipher-key", "from option");
    EXPECT_EQ(c.get("cipher-key"), "from option");
}

TEST(Config, ABadFileIsRefusedAndTheOldValuesStay) {
    TempDir dir;
    dir.writeText("good.json", R"({"serverUrl": "http://a/"})");
    const struct {
        const char* what;
        const char* text;  // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"not JSON", "serverUrl = http://b/"},
        {"cut short", R"({"serverUrl": "http://b/")"},
        {"not an object", R"(["serverUrl", "http://b/"])"},
        {"nested value", R"({"serverUrl": "http://b/", "delays": {"create": 2}})"},
        {"list value", R"({"serverUrl": "http://b/", "ids": [1, 2]})"},
        {"null value", R"({"serverUrl": null})"},
    };
    // Every row starts from a fresh store with the good file loaded, so old values are there to be
    // lost.
    for (const auto& cs : cases) {
        rt::Config c;
        ASSERT_TRUE(c.loadFile(dir.file("good.json")));
        const std::string file = dir.file(std::string(cs.what) + ".json");
        if (cs.text) dir.writeText(std::string(cs.what) + ".json", cs.text);
        std::string error;
        EXPECT_FALSE(c.loadFile(file, &error)) << cs.what;
        EXPECT_FALSE(error.empty()) << cs.what;
        // In the nested and list rows a valid serverUrl stands before the bad value, so this also
        // shows that a refused file isn't taken in part.
        EXPECT_EQ(c.get("serverUrl"), "http://a/") << cs.what;
        EXPECT_EQ(c.get("delays"), std::nullopt) << cs.what;
    }
}

}  // namespace
