#pragma once

class Main;

// A screen, panel or widget that exposes the application object to the widgets inside it
// (a button finds `main` through its parent or grandparent).
class HasMain {
public:
    explicit HasMain(Main* m = nullptr) : main(m) {}
    virtual ~HasMain() = default;
    Main* main;
};
