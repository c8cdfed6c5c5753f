#pragma once

class Main;

// Store rating. The phone variants count launches with the (stand-in) rating service; where rating
// is not available it opens the store page.
class RateBox {
public:
    explicit RateBox(Main& m);
    Main& main;
    bool canRate = false;
    unsigned launches = 0;
    void rate();
};
