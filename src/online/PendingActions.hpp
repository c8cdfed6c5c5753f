#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The own turn actions sent but not yet confirmed by the server, oldest first. Each entry is the
// text "#" + number + "=" + action text; an equal entry is never kept twice.
class PendingActions {
public:
    struct Entry {
        unsigned nr = 0;
        std::string text;
    };
    static std::string entry(unsigned nr, const std::string& text) { return "#" + std::to_string(nr) + "=" + text; }
    // The number and the text of an entry: the digits between "#" and the first "=", the rest after it.
    static std::optional<Entry> read(const std::string& entry);

    void add(unsigned nr, const std::string& text);
    // Removes every entry equal to the given one; answers how many went.
    size_t remove(unsigned nr, const std::string& text);
    std::optional<Entry> oldest() const;
    void clear() { list_.clear(); }
    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    const std::vector<std::string>& entries() const { return list_; }

private:
    std::vector<std::string> list_;
};
