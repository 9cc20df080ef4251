// The program store: the bank image (twelve parameter records, 128
// programs) and which program is current. It knows nothing of the engine,
// of MIDI or of an editor; whoever owns it tells them of its changes.
//
// Every write to the image counts as a change (ImageChanges), so that a copy
// taken meanwhile on another thread holds one state of it.
//
// Thread classes, as each declaration says: values and the current program
// on any thread; names, copies and whole-image writes on the user-interface
// thread (names are read only there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/relaxed.h"
#include "programs/bank_image.h"
#include "programs/image_changes.h"

class ProgramStore {
public:
    // Instantiation: every parameter record named " ", per program, value 1;
    // every program named "Init" with values 1.
    ProgramStore();

    ProgramStore(const ProgramStore&) = delete;
    ProgramStore& operator=(const ProgramStore&) = delete;

    // Any thread.
    std::int32_t current() const { return loadRelaxed(curProgram); }
    void select(std::int32_t program) { storeRelaxed(curProgram, program); }
    // Parameter index's value (0-11): in the current program, or in its
    // record when the parameter is not per program. Inline: the engine reads
    // it on every sample.
    float value(std::int32_t index) const { return loadRelaxed(valueSlot(index)); }
    // Stores a value where value reads it, as one change of the image.
    void storeValue(std::int32_t index, float value)
    {
        const ImageChange change(changes);
        storeReleased(valueSlot(index), value);
    }
    // The image as it is now (readers load its fields relaxed).
    const BankImage& image() const { return bank; }
    // Its parameter records, for their definition at instantiation and for
    // the fields others own in them (learned controllers).
    ParameterRecord& parameter(std::int32_t index) { return bank.parameters[index]; }
    // Instantiation: parameter index's value in every program.
    void fillPrograms(std::int32_t index, float value)
    {
        for (ProgramRecord& program : bank.programs) program.values[index] = value;
    }
    // The counter of changes, for a change that spans several writes.
    ImageChanges& imageChanges() { return changes; }

    // User-interface thread.
    void nameAt(std::int32_t index, char* text) const { copyNameField(text, bank.programs[index].name); }
    void setNameAt(std::int32_t index, const char* name) { setNameField(bank.programs[index].name, name); }
    // The current program's name and values into program destination; false
    // when it is the current one (nothing to copy).
    bool copyCurrentTo(std::int32_t destination);
    // Copies bytes over the image from offset on, as one change.
    void writeBytes(std::size_t offset, std::span<const std::uint8_t> bytes);
    // One state of the image, or of the current program's record, taken
    // while the audio thread may change it.
    void copySteady(BankImage& copy) const;
    void copyCurrentSteady(ProgramRecord& copy) const;

private:
    // The parameter value's home: the current program or the record.
    const float& valueSlot(std::int32_t index) const
    {
        const ParameterRecord& record = bank.parameters[index];
        return loadRelaxed(record.perProgram) ? bank.programs[loadRelaxed(curProgram)].values[index] : record.value;
    }
    float& valueSlot(std::int32_t index) { return const_cast<float&>(std::as_const(*this).valueSlot(index)); }

    std::int32_t curProgram = 0;
    BankImage bank{};              // parameters, then programs: one 9648-byte image
    ImageChanges changes;  // counts the changes to bank, for copies taken meanwhile
};
