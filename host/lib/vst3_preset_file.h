// The container hosts keep a VST 3 plug-in's states in (preset files, and
// Ardour's sessions, in base64): "VST3", version 1, the processor's class id
// as 32 hex digits, the offset of the chunk list, the chunks, then "List",
// a count and one {id, offset, size} entry a chunk; "Comp" is the
// component's state, "Cont" the controller's. Little-endian, fixed width.
// Plain functions: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vsthost {

struct Vst3Preset {
    std::string classId;  // 32 hex digits
    std::vector<std::uint8_t> component;
    std::optional<std::vector<std::uint8_t>> controller;  // none: no "Cont" chunk
};

std::vector<std::uint8_t> writeVst3Preset(const Vst3Preset& preset);
// The preset the bytes hold; nullopt with error set for anything that is not
// a whole container with a component state (other chunks are passed over).
std::optional<Vst3Preset> readVst3Preset(const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace vsthost
