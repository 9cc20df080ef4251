// The state record every edge saves for the effect: the bank image (its
// parameter records carry the learned controllers) and the current program,
// checked as a whole when it comes back. The standalone program keeps it in
// its state file; the plug-in edges hand it to their hosts.
//
// The record, little-endian: "VXST", format version 1 (u32), the current
// program (i32), the 9648-byte bank image, and an FNV-1a sum (u32) of every
// byte before it. 9664 bytes in all.
//
// Threads: encodeState and decodeState on any thread (pure functions);
// captureProgramState and restoreProgramState on the effect's user-interface
// thread, while its audio thread may run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class Effect;

struct ProgramState {
    std::vector<std::uint8_t> bank;  // kBankImageSize bytes
    std::int32_t program = 0;
};

inline constexpr std::size_t kProgramStateSize = 4 + 4 + 4 + 9648 + 4;

// The record of bank and program; empty when bank is not a whole image.
std::vector<std::uint8_t> encodeState(std::span<const std::uint8_t> bank, std::int32_t program);
// Nothing when the bytes are not a whole, undamaged record of this version.
std::optional<ProgramState> decodeState(std::span<const std::uint8_t> bytes);

// The effect's record now: one steady state of its bank (the copy its chunk
// hands out, taken while the audio thread may change the image) and its
// current program.
std::vector<std::uint8_t> captureProgramState(Effect& effect);
// Takes a record back: the bank, then the program, as when a host loads a
// bank chunk. A record that is damaged, short, long or empty is refused
// whole (false) and changes nothing.
bool restoreProgramState(Effect& effect, std::span<const std::uint8_t> bytes);
