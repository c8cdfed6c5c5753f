#pragma once
// A fresh, empty folder for the running test, named after it (so parallel test programs and tests
// never share one; the "/" of a parameterised test's name becomes "-"); the test removes it when
// it ends, or leaves that to a TestFolder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kvtest {

inline std::filesystem::path freshTestDir(const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '-';
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A fixture's fresh folder, removed with the fixture. A first base class, so that the other bases
// may be given paths in it.
struct TestFolder {
    explicit TestFolder(const std::string& prefix) : folder(freshTestDir(prefix)) {}
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    std::filesystem::path folder;
};

}  // namespace kvtest
