#include "online/ServerData.hpp"

ServerData::ServerData(Main& m) : main(m) { ++attempts; }
