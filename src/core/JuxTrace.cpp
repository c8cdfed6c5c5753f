// The debug trace of Jux, apart from its display helpers so that the game server links it without
// the display runtime.
#include "core/Jux.hpp"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string Jux::className(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && d) ? d.get() : t.name();
    // Drop namespaces (but not inside template arguments).
    size_t tpl = name.find('<');
    size_t cut = name.rfind("::", tpl == std::string::npos ? std::string::npos : tpl);
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}

void Jux::traceCS(std::string_view cls, std::string_view text, std::string_view text2) {
    std::string line = "[ ";
    line.append(cls).append(" ]");
    if (!text.empty()) line.append(" ").append(text);
    if (!text2.empty()) line.append(" ").append(text2);
    line.push_back('\n');
    std::fputs(line.c_str(), stderr);
}
