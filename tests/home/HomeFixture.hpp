#pragma once
// A whole client brought to the home screen on a virtual clock, with helpers for the home screens.
#include "support/TestClient.hpp"

#include "core/CONST.hpp"
#include "core/McToast.hpp"
#include "runtime/TextField.hpp"
#include "core/SO.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

class HomeFixture : public ::testing::Test {
protected:
    explicit HomeFixture(ClientSetup s = {}) : client(std::move(s)) {}

    void SetUp() override {
        client.answerBootstrapOnly();  // a server address; every other request stays open
        client.startAtHome();
        ASSERT_EQ(main().initStep, 10u);
    }

    Main& main() { return *client.main; }
    SO& so() { return *client.main->so; }

    // The least experience of a level.
    static unsigned expForLevel(unsigned level) {
        unsigned e = 0;
        while (CONST::expLevel(e)[0] < level) e += 50;
        return e;
    }
    void setLevel(unsigned level) { so().setExp(expForLevel(level)); }

    size_t requests(const std::string& script) { return client.http.count(script); }
    // A field of the latest request of a script ("" when there is none).
    std::string lastField(const std::string& script, const std::string& field) {
        auto i = client.http.last(script);
        return i ? client.http.requests()[*i].get(field) : std::string();
    }

    std::string toastText() { return main().toast_mc ? main().toast_mc->label_txt->text() : std::string(); }

    TestClient client;
};

}  // namespace kvtest
