#pragma once
#include "runtime/Clip.hpp"

class McMini;

// The weapon transfer: a weapon flies from the robbed piece to the thief.
class McMiniW : public rt::Clip {
public:
    McMiniW(McMini& from, McMini& to);
};
