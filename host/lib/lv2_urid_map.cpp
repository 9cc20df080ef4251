/*
 * Numbers URIs by their place in a list, with a hash table for the way back, both under one lock.
 */
#include "host/lib/lv2_urid_map.h"

namespace vsthost {

// Both C callbacks find the map through its address, so it must stay in place.
Lv2UridMap::Lv2UridMap()
{
    mapData.handle = this;
    mapData.map = [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
        return static_cast<Lv2UridMap*>(handle)->map(uri);
    };
    unmapData.handle = this;
    unmapData.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID id) {
        return static_cast<const Lv2UridMap*>(handle)->unmap(id);
    };
}

std::uint32_t Lv2UridMap::map(const char* uri)
{
    if (!uri) return 0;
    std::lock_guard<std::mutex> lock(guard);
    // The third distinct URI gets 3 and unmap reads uris[2]; a repeated one keeps its number.
    const auto [entry, added] = ids.try_emplace(uri, static_cast<std::uint32_t>(uris.size() + 1));
    if (added) uris.emplace_back(uri);
    return entry->second;
}

const char* Lv2UridMap::unmap(std::uint32_t id) const
{
    std::lock_guard<std::mutex> lock(guard);
    return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
}

}  // namespace vsthost
