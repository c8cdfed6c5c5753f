#pragma once

class Main;

// The share sheet (inactive on the desktop).
class ShareIt {
public:
    explicit ShareIt(Main& m) : main(m) {}
    Main& main;
};
