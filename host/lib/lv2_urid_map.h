// The host's URID map and unmap for LV2 plug-ins and their UIs: URIs get
// numbers from 1 in the order first asked, for as long as the map lives.
// Any thread: a plug-in may map from its instantiation and a UI from its own
// thread, so the table is guarded (mapping is never done from run).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include <lv2/urid/urid.h>

namespace vsthost {

class Lv2UridMap {
public:
    Lv2UridMap();
    Lv2UridMap(const Lv2UridMap&) = delete;
    Lv2UridMap& operator=(const Lv2UridMap&) = delete;

    std::uint32_t map(const char* uri);
    // Null for a number never handed out.
    const char* unmap(std::uint32_t id) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    mutable std::mutex guard;
    std::deque<std::string> uris;  // a deque keeps each text where it is: unmap hands out pointers
    std::unordered_map<std::string, std::uint32_t> ids;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

}  // namespace vsthost
