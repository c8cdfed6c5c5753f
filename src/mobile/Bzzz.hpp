#pragma once

class Main;
namespace sim {
struct SimVibrator;
}

// Short vibrations, only where the device has a vibrator and the player switched them on.
class Bzzz {
public:
    explicit Bzzz(Main& main);
    Main& m;
    bool isSupported = false;
    // `length` in seconds when below 1, else in milliseconds.
    void vib(double length = 50);
    // The duration vib(length) asks for, in milliseconds.
    static long durationMs(double length);

private:
    sim::SimVibrator* service_ = nullptr;
};
