// Who the VST 3 plug-in is to a host. Its class id follows the convention
// for a VST 3 build succeeding a VST 2 one: "VST", the VST 2 unique id
// (big-endian) and the first 9 bytes of the lower-cased effect name,
// zero-padded, read as the four words of the id. A host that offers to
// replace the VST 2 module's instances finds it by that id.
//
// Any thread (constants).
#pragma once

#include <cstdint>

#include "interface/control_indices.h"
#include "platform/vst3/base.h"

namespace vst3plugin {

constexpr vst3::Uid vst2SuccessorUid(char kind, std::uint32_t uniqueId, const char* name)
{
    unsigned char bytes[16] = {'V', 'S', static_cast<unsigned char>(kind)};
    for (int i = 0; i < 4; ++i) bytes[3 + i] = static_cast<unsigned char>(uniqueId >> (24 - 8 * i));
    for (int i = 0; i < 9 && name[i] != 0; ++i) {
        const char c = name[i];
        bytes[7 + i] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const auto word = [&bytes](int at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
    };
    return vst3::makeUid(word(0), word(4), word(8), word(12));
}

inline constexpr vst3::Uid kProcessorUid =
    vst2SuccessorUid('T', static_cast<std::uint32_t>(kVst2UniqueId), kEffectName);

inline constexpr char kSubCategories[] = "Fx|Delay|Stereo";
inline constexpr char kSdkVersion[] = "VST 3.7.14";

}  // namespace vst3plugin
