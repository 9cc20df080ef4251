#include "plugin/effect_plugin.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "editor/effect_editor.h"
#include "platform/relaxed.h"
#include "platform/vst2/host_strings.h"

namespace {

bool editorCreationFailed = false;

constexpr VstInt32 kWheelSelector = fourCharCode('s', 't', 'C', 'A');
constexpr VstInt32 kWheelCode = fourCharCode('W', 'h', 'e', 'e');

}  // namespace

bool editorCreationFailedFlag() { return editorCreationFailed; }

EffectPlugin::EffectPlugin(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParameters)
{
    // Hosts make their effects on the thread they show windows on.
    uiThread.mark();
    for (ParameterRecord& record : bank.parameters) {
        std::memset(record.name, 0, sizeof record.name);
        setNameField(record.name, " ");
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
    defineParameterSet();
    programsAreChunks(true);
    engineBusy = true;
    createEngine();
    loadRegistrySettings();
    loadBankAtConstruction();
    if (audioMaster) {
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing(true);
        canMono(true);
        hasVu(true);
        setUniqueID(kUniqueId);
    }
    // The editor registers itself as the base's editor, which announces has-editor.
    try {
        editor = new (std::nothrow) EffectEditor(*this);
    } catch (const std::bad_alloc&) {
        // Out of memory inside its constructor (its skin): the editor had
        // registered itself and is gone again, so it must not be deleted twice.
        setEditor(nullptr);
    }
    if (!editor) editorCreationFailed = true;
    // The programs-menu texts start from the program store; from here on the
    // effect tells the editor of every change.
    renameProgramMenu();
    storeRelaxed(curProgram, 0);
    applyProgramValues();
    updateDisplay();
    if (EffectEditor* view = effectEditor()) view->showCurrentProgram();
    suspend();
}

EffectPlugin::~EffectPlugin()
{
    engineBusy = true;
    // The editor reads the bank and the parameter values: it goes first, not
    // after this object's members as the base would delete it.
    delete std::exchange(editor, nullptr);
    destroyEngine();
}

EffectEditor* EffectPlugin::effectEditor() const { return static_cast<EffectEditor*>(editor); }

void EffectPlugin::applyProgramValues()
{
    for (VstInt32 i = 0; i < kNumParameters; ++i) setParameter(i, currentValue(i));
}

// Audio thread.
void EffectPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (engineBusy) return;
    processBlock(inputs, outputs, sampleFrames, false);
}

// Audio thread.
void EffectPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (engineBusy) return;
    processBlock(inputs, outputs, sampleFrames, true);
}

// User-interface thread (effMainsChanged), with the audio thread stopped. A
// host's list is valid only until the block it was sent for; after a pause
// the host may have freed it, so it never outlives one.
void EffectPlugin::suspend() { dropPendingEvents(); }

// User-interface thread (effMainsChanged), with the audio thread stopped.
void EffectPlugin::resume()
{
    dropPendingEvents();
    if (engineBusy) return;
    wantEvents(1);
}

bool EffectPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    if (index < 0 || index > 1) return false;
    std::snprintf(properties->label, sizeof properties->label, "%s %1d", kEffectName, int(index + 1));
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool EffectPlugin::getEffectName(char* name)
{
    copyHostString(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool EffectPlugin::getVendorString(char* text)
{
    copyHostString(text, kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool EffectPlugin::getProductString(char* text)
{
    copyHostString(text, kEffectName, kVstMaxProductStrLen);
    return true;
}

VstInt32 EffectPlugin::getVendorVersion() { return 1; }

// User-interface thread (the host forwards the wheel of its own window).
VstIntPtr EffectPlugin::vendorSpecific(VstInt32 index, VstIntPtr value, void*, float opt)
{
    if (editor && index == kWheelSelector && value == kWheelCode) return editor->onWheel(opt) ? 1 : 0;
    return 0;
}

VstInt32 EffectPlugin::canDo(char* text)
{
    if (std::strcmp(text, "receiveVstEvents") == 0) return 1;
    if (std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    return -1;
}
