#pragma once
#include <cstdint>
#include <functional>

namespace rt {

class DisplayObject;

enum class EventType {
    MouseDown,
    MouseUp,
    Click,      // to the nearest common ancestor of the down and the up target
    MouseOver,  // pointer entered the node (also while the button is held)
    MouseOut,   // pointer left the node (also while the button is held)
    MouseMove,
    AddedToStage,
    RemovedFromStage,
    RollOver,   // pointer entered the node's subtree (the node only, no bubbling; outermost first)
    RollOut,    // pointer left the node's subtree (the node only, no bubbling; innermost first)
};

struct Event {
    EventType type;
    DisplayObject* target = nullptr;         // the node under the pointer
    DisplayObject* currentTarget = nullptr;  // the node whose listener runs
    double stageX = 0.0, stageY = 0.0;       // design units
    bool buttonDown = false;
    bool propagationStopped = false;
    void stopPropagation() { propagationStopped = true; }
};

using Listener = std::function<void(Event&)>;
using ListenerId = uint64_t;

enum class Key { Back, Enter, Space, Left, Right, Up, Down, Other };

} // namespace rt
