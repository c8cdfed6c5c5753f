#pragma once
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// One scheduler on a virtual clock, and a log of what ran and when.
class SchedFixture : public ::testing::Test {
protected:
    rt::VirtualClock clock;
    rt::Scheduler sched{clock};
    std::vector<std::string> log;

    // Records "name@time" with the scheduler's time at the moment of the call.
    void note(const std::string& name) {
        std::ostringstream o;
        o << name << '@' << sched.now();
        log.push_back(o.str());
    }
    rt::Callback noting(std::string name) {
        return [this, name] { note(name); };
    }
};

// A plain numeric property to tween.
struct Value {
    double v = 0.0;
    rt::TweenProperty to(const char* name, double target) {
        return rt::TweenProperty{name, [this] { return v; }, [this](double x) { v = x; }, target};
    }
};
