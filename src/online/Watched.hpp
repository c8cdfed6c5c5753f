#pragma once
#include <functional>
#include <utility>

// A value whose every set runs a callback (a property with a side effect), read like the value.
template <class T>
class Watched {
public:
    explicit Watched(T v = T{}) : v_(std::move(v)) {}
    Watched& operator=(const T& v) {
        v_ = v;
        if (onSet_) onSet_(v_);
        return *this;
    }
    operator const T&() const { return v_; }
    const T& get() const { return v_; }
    void onSet(std::function<void(const T&)> f) { onSet_ = std::move(f); }

private:
    T v_;
    std::function<void(const T&)> onSet_;
};
