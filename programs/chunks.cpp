// The host's chunks: one program record, or the whole bank image.
#include <cstdio>

#include "editor/effect_editor.h"
#include "platform/system/system_services.h"
#include "plugin/effect_plugin.h"
#include "programs/live_image.h"

namespace {

std::span<const std::uint8_t> chunkBytes(const void* data, VstInt32 byteSize)
{
    return {static_cast<const std::uint8_t*>(data), std::size_t(byteSize)};
}

// A size the host may hand us for the kind of chunk, with bytes behind it.
bool fitsProgramChunk(const void* data, VstInt32 byteSize)
{
    return byteSize >= 0 && std::size_t(byteSize) <= kProgramRecordSize && (data || byteSize == 0);
}

bool fitsBankChunk(const void* data, VstInt32 byteSize) { return data && byteSize == VstInt32(kBankImageSize); }

}  // namespace

// User-interface thread, while the audio thread may change the image (MIDI
// control changes, learns, program changes). The host gets a copy of one
// state of the image at the call, valid until the next call; it lives in the
// effect, so no call allocates.
VstInt32 EffectPlugin::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        ProgramRecord& copy = chunkCopy.programs[0];
        imageChanges.copySteady([&] { copyProgramRecord(bank.programs[getProgram()], copy); });
        *data = &copy;
        return VstInt32(kProgramRecordSize);
    }
    imageChanges.copySteady([&] { copyImage(bank, chunkCopy); });
    *data = &chunkCopy;
    return VstInt32(kBankImageSize);
}

// User-interface thread: chunk loads, commands and construction.
void EffectPlugin::writeBankBytes(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    const ImageChange change(imageChanges);
    writeImageBytes(bank, offset, bytes);
}

// User-interface thread (a host's project or preset load).
VstInt32 EffectPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset)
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
        if (EffectEditor* view = effectEditor()) {
            renameProgramMenu();
            view->showCurrentProgram();
        }
    }
    if (EffectEditor* view = effectEditor()) view->refreshLearnViews();
    return 1;
}

void EffectPlugin::loadBankImage(const void* data, VstInt32 size)
{
    if (!fitsBankChunk(data, size)) {
        showError("Can't load bank, wrong file size!");
        return;
    }
    writeBankBytes(0, chunkBytes(data, size));
}

void EffectPlugin::renameProgramMenu()
{
    for (VstInt32 i = 0; i < kNumPrograms; ++i) renameProgramEntry(i);
}

void EffectPlugin::renameProgramEntry(VstInt32 index)
{
    EffectEditor* view = effectEditor();
    if (!view) return;
    char name[kNameTextSize];
    programNameAt(index, name);
    char text[kNameTextSize + 16];
    std::snprintf(text, sizeof text, "%d %s", int(index + 1), name);
    view->setProgramEntry(index, text);
}
