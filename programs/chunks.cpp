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

VstInt32 EffectPlugin::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        *data = &bank.programs[getProgram()];
        return VstInt32(kProgramRecordSize);
    }
    *data = &bank;
    return VstInt32(kBankImageSize);
}

VstInt32 EffectPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    // A refused program chunk leaves everything as it was; a refused bank
    // chunk still re-applies the current program and rewrites the menu.
    bool reapply = true;
    if (!isPreset) {
        loadBankImage(data, byteSize);
    } else if (fitsProgramChunk(data, byteSize)) {
        // Shorter chunks replace only the record's leading bytes.
        writeImageBytes(bank, programOffset(getProgram()), chunkBytes(data, byteSize));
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
    if (EffectEditor* view = effectEditor()) {
        view->postUpdate();
        view->refreshLearnViews();
    }
    return 1;
}

void EffectPlugin::loadBankImage(const void* data, VstInt32 size)
{
    if (!fitsBankChunk(data, size)) {
        showError("Can't load bank, wrong file size!");
        return;
    }
    writeImageBytes(bank, 0, chunkBytes(data, size));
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
