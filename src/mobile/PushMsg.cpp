#include "mobile/PushMsg.hpp"

#include "core/Main.hpp"

PushMsg::PushMsg(Main& m) : main(m), isSupported(!m.isWin) {
    if (isSupported) channel = "searching_opponent";
}
