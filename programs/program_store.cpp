/*
 * Fills the bank image with its starting contents, copies one program over another and takes
 * copies for another thread. The byte write counts itself in changes, and the two steady copies
 * run again until no counted change overlapped them.
 */
#include "programs/program_store.h"

#include <cstring>

#include "programs/live_image.h"

ProgramStore::ProgramStore()
{
    for (ParameterRecord& record : bank.parameters) {
        std::memset(record.name, 0, sizeof record.name);
        setNameField(record.name, " ");
        // While this is set, value() reads the current program's slot; the record's own value
        // counts only once the flag is cleared.
        record.perProgram = 1;
        record.unclamped = 0;
        record.registryDefault = 0;
        record.midiCc = 0;
        record.value = 1.0f;
    }
    for (ProgramRecord& program : bank.programs) {
        for (float& value : program.values) value = 1.0f;
        std::memset(program.name, 0, sizeof program.name);
        setNameField(program.name, "Init");
    }
}

bool ProgramStore::copyCurrentTo(std::int32_t destination)
{
    const ProgramRecord& source = bank.programs[current()];
    ProgramRecord& target = bank.programs[destination];
    if (&source == &target) return false;
    for (std::size_t i = 0; i < kNameSize; ++i) target.name[i] = source.name[i];
    for (std::int32_t i = 0; i < kNumParameters; ++i) storeRelaxed(target.values[i], loadRelaxed(source.values[i]));
    return true;
}

void ProgramStore::writeBytes(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    // Lives to the end of the function, so the change counts as ended only after the last byte is
    // written.
    const ImageChange change(changes);
    writeImageBytes(bank, offset, bytes);
}

void ProgramStore::copySteady(BankImage& copy) const
{
    changes.copySteady([&] { copyImage(bank, copy); });
}

void ProgramStore::copyCurrentSteady(ProgramRecord& copy) const
{
    // current() is read inside the copy, so a repeated attempt takes the program that is current
    // by then.
    changes.copySteady([&] { copyProgramRecord(bank.programs[current()], copy); });
}
