#pragma once
#include <string>

namespace rt {

// Whether the text layout finds a font family of exactly this name (through fontconfig).
bool hasFontFamily(const std::string& family);

} // namespace rt
