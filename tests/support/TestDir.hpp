#pragma once
// A fresh, empty folder for the running test, named after it (so parallel test programs and tests
// never share one); the test removes it when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kvtest {

inline std::filesystem::path freshTestDir(const std::string& prefix) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
        (prefix + "-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace kvtest
