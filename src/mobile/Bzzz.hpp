#pragma once
#include <vector>

class Main;

// Vibration. On the desktop the device cannot vibrate; the phone variants record each vibration.
class Bzzz {
public:
    explicit Bzzz(Main& m);
    Main& main;
    bool canVibrate = false;
    // `length` in seconds when below 1, else in milliseconds.
    void vib(double length = 50);
    std::vector<double> vibrationsMs;  // what the phone stand-in was asked to vibrate
};
