// The record taken from an effect and put back: a source of its own, so
// that a program that only reads and writes records (the standalone
// program's state file) links none of the core through it.
#include "edge/program_state.h"

#include "effect/effect.h"
#include "programs/bank_image.h"

std::vector<std::uint8_t> captureProgramState(Effect& effect)
{
    void* data = nullptr;
    const std::int32_t size = effect.getChunk(&data, false);
    if (!data || size != std::int32_t(kBankImageSize)) return {};
    return encodeState({static_cast<const std::uint8_t*>(data), kBankImageSize}, effect.getProgram());
}

bool restoreProgramState(Effect& effect, std::span<const std::uint8_t> bytes)
{
    const std::optional<ProgramState> state = decodeState(bytes);
    if (!state) return false;
    // The whole image first (it re-applies the current program and renames
    // the programs menu), then the record's program over it.
    effect.setChunk(state->bank.data(), std::int32_t(kBankImageSize), false);
    effect.setProgram(state->program);
    return true;
}
