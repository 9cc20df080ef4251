/*
 * Binds one VST 2 effect object to the format-free effect: host calls arrive as overrides and are
 * handed to the effect, and its reports return through HostLink to the host callback. Construction
 * sets the host-facing flags, then builds the editor and its adapter as a pair; destruction takes
 * that pair down before any member goes. A failed editor is reported through a module-wide flag,
 * which the caller has to test after construction.
 */
#include "plugin/effect_plugin.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "interface/control_indices.h"
#include "platform/vst2/host_strings.h"
#include "plugin/aeff_gui_editor.h"

namespace {

bool editorCreationFailed = false;

constexpr VstInt32 kWheelSelector = fourCharCode('s', 't', 'C', 'A');
constexpr VstInt32 kWheelCode = fourCharCode('W', 'h', 'e', 'e');

}  // namespace

bool editorCreationFailedFlag() { return editorCreationFailed; }

// Goes straight to the host callback without calling setParameter, so reporting a value does not
// store it again.
void EffectPlugin::HostLink::automate(std::int32_t index, float value)
{
    owner.callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Members initialise in declaration order: hostLink, then effect, which takes its address, then
// controller, which takes both.
EffectPlugin::EffectPlugin(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParameters), effect(&hostLink, getSampleRate()),
      controller(effect, &hostLink)
{
    programsAreChunks(true);
    if (audioMaster) {
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing(true);
        canMono(true);
        hasVu(true);
        setUniqueID(kVst2UniqueId);
    }
    createEditor();
    if (!view) editorCreationFailed = true;
}

EffectPlugin::~EffectPlugin()
{
    // The editor reads the effect: it goes first, not after this object's
    // members as the base would delete its window's adapter.
    effect.setEditorListener(nullptr);
    // The exchange clears the base's pointer before the delete, so the base destructor finds null
    // and does not delete the adapter twice. The adapter holds a reference to the view, so the
    // view goes after it.
    delete std::exchange(editor, nullptr);
    view.reset();
}

// The editor registers its adapter as the base's editor, which announces
// has-editor.
void EffectPlugin::createEditor()
{
    view = makeEffectEditor(controller);
    if (!view) return;
    auto* adapter = new (std::nothrow) AEffGUIEditor(this, *view);
    if (!adapter) {
        // Dropping the view as well lets the constructor's single test of view catch either
        // allocation failing.
        view.reset();
        return;
    }
    effect.setEditorListener(view.get());
}

// Audio thread.
void EffectPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    effect.process(inputs, outputs, sampleFrames);
}

// Audio thread.
void EffectPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    effect.processReplacing(inputs, outputs, sampleFrames);
}

// Audio thread (most hosts) or user-interface thread, never during a block.
VstInt32 EffectPlugin::processEvents(VstEvents* hostEvents)
{
    if (!effect.usable()) return 1;
    events.reset(hostEvents);
    effect.processEvents(&events);
    return 1;
}

void EffectPlugin::setSampleRate(float rate)
{
    AudioEffectX::setSampleRate(rate);
    effect.setSampleRate(rate);
}

// User-interface thread (effMainsChanged), with the audio thread stopped.
void EffectPlugin::resume()
{
    effect.resume();
    if (!effect.usable()) return;
    wantEvents(1);
}

void EffectPlugin::getParameterLabel(VstInt32, char* label) { std::strcpy(label, " "); }

void EffectPlugin::getParameterDisplay(VstInt32 index, char* text)
{
    if (!isParameterIndex(index)) {
        *text = 0;
        return;
    }
    float2string(effect.currentValue(index), text, kVstMaxParamStrLen);
}

bool EffectPlugin::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
{
    return effect.getProgramNameIndexed(category, index, text);
}

// User-interface thread (a host's project or preset load).
VstInt32 EffectPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    return effect.setChunk(data, byteSize, isPreset);
}

bool EffectPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    if (index < 0 || index > 1) return false;
    // The label counts from 1, so outputs 0 and 1 end in 1 and 2; snprintf cuts it to the field.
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
    // Both codes must match before opt is taken as the wheel distance; any other vendor call
    // answers 0, not handled.
    if (view && index == kWheelSelector && value == kWheelCode) return view->onWheel(opt) ? 1 : 0;
    return 0;
}

VstInt32 EffectPlugin::canDo(char* text)
{
    if (std::strcmp(text, "receiveVstEvents") == 0) return 1;
    if (std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    // In VST 2 an answer of 1 means yes, 0 don't know and -1 no, so other texts get a firm no.
    return -1;
}
