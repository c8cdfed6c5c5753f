#pragma once
// The end-to-end tests' fixture: the server and two clients of E2EPair in a fresh folder named
// after the test, kept when the test failed.
#include "E2EPair.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kvtest {

class E2EMatch : public ::testing::Test, public E2EPair {
protected:
    E2EMatch()
        : E2EPair(std::filesystem::temp_directory_path() /
                  ("kv-e2e-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
    void SetUp() override { ASSERT_TRUE(open()) << server->log(); }
    void TearDown() override {
        a.client.reset();
        b.client.reset();
        server.reset();
        second.reset();
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    void startBoth() { ASSERT_TRUE(E2EPair::startBoth()) << server->log(); }
};

}  // namespace kvtest
