// The host's chunks: one program record, or the whole bank image.
#include <cstdio>

#include "platform/system/system_services.h"
#include "effect/effect.h"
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

// User-interface thread, while the audio thread may change the image (MIDI
// control changes, learns, program changes). The host gets a copy of one
// state of the image at the call, valid until the next call; it lives in the
// effect, so no call allocates.
std::int32_t Effect::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        ProgramRecord& copy = chunkCopy.programs[0];
        imageChanges.copySteady([&] { copyProgramRecord(bank.programs[getProgram()], copy); });
        *data = &copy;
        return std::int32_t(kProgramRecordSize);
    }
    imageChanges.copySteady([&] { copyImage(bank, chunkCopy); });
    *data = &chunkCopy;
    return std::int32_t(kBankImageSize);
}

// User-interface thread: chunk loads, commands and construction.
void Effect::writeBankBytes(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    const ImageChange change(imageChanges);
    writeImageBytes(bank, offset, bytes);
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
