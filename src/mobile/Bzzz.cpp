#include "mobile/Bzzz.hpp"

#include "core/Main.hpp"
#include "core/SO.hpp"

Bzzz::Bzzz(Main& m) : main(m), canVibrate(!m.isWin) {}

void Bzzz::vib(double length) {
    if (!canVibrate || !main.so || !main.so->isVibes()) return;
    vibrationsMs.push_back(length < 1 ? length * 1000.0 : length);
}
