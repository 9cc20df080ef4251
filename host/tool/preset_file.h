// The standard VST 2 program (.fxp) and bank (.fxb) files: written with the
// module's opaque chunk, read in that form and in the parameter form (a
// program's values, or every program's). All numbers big-endian. Plain
// functions of bytes: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace vsthost::tool {

enum class PresetKind { raw, program, bank };

// .fxp is a program file, .fxb a bank file (in any case); anything else raw.
PresetKind presetKindForPath(const std::string& path);

// What identifies the module in a preset file.
struct PresetOwner {
    VstInt32 uniqueId = 0;
    VstInt32 version = 0;
};

std::vector<std::uint8_t> programFile(const PresetOwner& owner, VstInt32 numParams, const std::string& name,
                                      const std::vector<std::uint8_t>& chunk);
std::vector<std::uint8_t> bankFile(const PresetOwner& owner, VstInt32 numPrograms,
                                   const std::vector<std::uint8_t>& chunk);

struct PresetProgram {
    std::string name;
    std::vector<float> values;
};

struct PresetContents {
    PresetOwner owner;
    bool opaque = false;
    std::vector<std::uint8_t> chunk;      // opaque forms
    std::vector<PresetProgram> programs;  // parameter forms: one for a program file
    std::optional<VstInt32> currentProgram;  // a bank file of version 2
};

// The file's contents, or nullopt with error set when it is no such file of
// the kind asked for.
std::optional<PresetContents> readPresetFile(const std::vector<std::uint8_t>& bytes, PresetKind kind,
                                             std::string& error);

// "'tHst' (1950905204)": a unique ID as a user compares it.
std::string uniqueIdText(VstInt32 id);

}  // namespace vsthost::tool
