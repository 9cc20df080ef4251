// The effect's programs: selection, names, copies, chunks and the bank
// file, on the program store, with the host and the editor told.
#include <cstdio>

#include "effect/effect.h"
#include "platform/system/system_services.h"
#include "programs/bank_file.h"
#include "programs/live_image.h"

namespace {

std::span<const std::uint8_t> chunkBytes(const void* data, std::int32_t byteSize)
{
    return {static_cast<const std::uint8_t*>(data), std::size_t(byteSize)};
}

// A size the host may hand us for the kind of chunk, with bytes behind it.
bool fitsProgramChunk(const void* data, std::int32_t byteSize)
{
    return byteSize >= 0 && std::size_t(byteSize) <= kProgramRecordSize && (data || byteSize == 0);
}

bool fitsBankChunk(const void* data, std::int32_t byteSize) { return data && byteSize == std::int32_t(kBankImageSize); }

}  // namespace

void Effect::setProgram(std::int32_t program)
{
    if (!isProgramIndex(program)) return;
    programs.select(program);
    countControlChange();  // the engine's controls now live elsewhere
    applyProgramValues();
    if (host) host->updateDisplay();
    listener->showCurrentProgram();
}

void Effect::setProgramName(const char* name)
{
    const std::int32_t program = getProgram();
    programs.setNameAt(program, name);
    // The editor keeps the menu's texts itself; it learns of the new name.
    renameProgramEntry(program);
}

void Effect::getProgramName(char* name) const { programs.nameAt(getProgram(), name); }

void Effect::programNameAt(std::int32_t index, char* text) const { programs.nameAt(index, text); }

bool Effect::getProgramNameIndexed(std::int32_t, std::int32_t index, char* text) const
{
    if (!isProgramIndex(index)) return false;
    programNameAt(index, text);
    return true;
}

bool Effect::copyProgram(std::int32_t destination)
{
    if (!isProgramIndex(destination)) return false;
    if (programs.copyCurrentTo(destination)) renameProgramEntry(destination);
    return true;
}

// User-interface thread, while the audio thread may change the image (MIDI
// control changes, learns, program changes). The host gets a copy of one
// state of the image at the call, valid until the next call; it lives in the
// effect, so no call allocates.
std::int32_t Effect::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        ProgramRecord& copy = chunkCopy.programs[0];
        programs.copyCurrentSteady(copy);
        *data = &copy;
        return std::int32_t(kProgramRecordSize);
    }
    programs.copySteady(chunkCopy);
    *data = &chunkCopy;
    return std::int32_t(kBankImageSize);
}

// User-interface thread: chunk loads, commands and construction.
void Effect::writeBankBytes(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    programs.writeBytes(offset, bytes);
    countControlChange();
}

// User-interface thread (a host's project or preset load).
std::int32_t Effect::setChunk(const void* data, std::int32_t byteSize, bool isPreset)
{
    // A refused program chunk leaves everything as it was; a refused bank
    // chunk still re-applies the current program and rewrites the menu.
    bool reapply = true;
    if (!isPreset) {
        loadBankImage(data, byteSize);
    } else if (fitsProgramChunk(data, byteSize)) {
        // Shorter chunks replace only the record's leading bytes.
        writeBankBytes(programOffset(getProgram()), chunkBytes(data, byteSize));
    } else {
        showError("Can't load preset, wrong file size!");
        reapply = false;
    }
    if (reapply) {
        setProgram(getProgram());
        renameProgramMenu();
        listener->showCurrentProgram();
    }
    listener->refreshLearnViews();
    return 1;
}

void Effect::loadBankImage(const void* data, std::int32_t size)
{
    if (!fitsBankChunk(data, size)) {
        showError("Can't load bank, wrong file size!");
        return;
    }
    writeBankBytes(0, chunkBytes(data, size));
}

std::string Effect::bankFilePath() const { return ::bankFilePath(); }

void Effect::loadFactoryPrograms()
{
    const std::span<const std::uint8_t> factory = factoryPrograms();
    if (!factory.empty()) writeBankBytes(kProgramsOffset, factory);
}

void Effect::loadBankAtConstruction()
{
    // Even an empty bank file stands in for the factory programs: a short file
    // replaces only the leading bytes it holds.
    if (const auto file = readBankFile(bankFilePath()))
        writeBankBytes(0, *file);
    else
        loadFactoryPrograms();
}

void Effect::showError(const char* text) { systemServices().showMessage(text, "Error!", MessageButtons::ok); }

void Effect::renameProgramMenu()
{
    for (std::int32_t i = 0; i < kNumPrograms; ++i) renameProgramEntry(i);
}

void Effect::renameProgramEntry(std::int32_t index)
{
    char name[kNameTextSize];
    programNameAt(index, name);
    char text[kNameTextSize + 16];
    std::snprintf(text, sizeof text, "%d %s", int(index + 1), name);
    listener->setProgramEntry(index, text);
}
