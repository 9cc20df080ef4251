/*
 * Turns the 2.x opcodes into virtual calls whose defaults decline or give a neutral answer, so a
 * derived effect overrides just what it supports. The dispatcher tries its own switch first, then
 * the key and knob opcodes if an editor is registered, and hands what is left to the base. Texts
 * asked for by the name and identity opcodes pass through a local buffer and reach the host cut to
 * length.
 */
#include "platform/vst2/audio_effect_x.h"

#include "platform/vst2/aeff_editor.h"
#include "platform/vst2/host_strings.h"

AudioEffectX::AudioEffectX(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : AudioEffect(master, programs, params)
{
}

VstInt32 AudioEffectX::processEvents(VstEvents*) { return 0; }
bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
bool AudioEffectX::copyProgram(VstInt32) { return false; }
bool AudioEffectX::getInputProperties(VstInt32, VstPinProperties*) { return false; }
bool AudioEffectX::getOutputProperties(VstInt32, VstPinProperties*) { return false; }
bool AudioEffectX::getEffectName(char*) { return false; }
bool AudioEffectX::getVendorString(char*) { return false; }
bool AudioEffectX::getProductString(char*) { return false; }
VstInt32 AudioEffectX::getVendorVersion() { return 0; }
VstIntPtr AudioEffectX::vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
// Zero tells a host "don't know"; a definite no is -1.
VstInt32 AudioEffectX::canDo(char*) { return 0; }
bool AudioEffectX::canParameterBeAutomated(VstInt32) { return true; }
bool AudioEffectX::string2parameter(VstInt32, char*) { return false; }
VstInt32 AudioEffectX::getPlugCategory() { return kPlugCategUnknown; }
VstInt32 AudioEffectX::getNumCategories() { return 1; }
VstInt32 AudioEffectX::getVstVersion() { return 2300; }

// The filter travels in the value argument; the host's answer is dropped.
void AudioEffectX::wantEvents(VstInt32 filter) { callHost(audioMasterWantMidi, 0, filter); }

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Zeroed, so an override that answers true without writing yields an empty text.
    char scratch[kScratchStringSize] = {};
    // The override runs while the arguments are evaluated, so scratch is filled before this body
    // copies it. A false answer leaves the host's buffer untouched.
    auto answerText = [&](bool answered, std::size_t limit) -> VstIntPtr {
        if (answered) copyHostString(static_cast<char*>(ptr), scratch, limit);
        return answered ? 1 : 0;
    };
    switch (opcode) {
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    // A null text answers 0 without a call, since && binds tighter than the conditional.
    case effString2Parameter: return ptr && string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetNumProgramCategories: return getNumCategories();
    case effGetProgramNameIndexed:
        if (!ptr) return 0;
        // The host sends the category in value and the program in index.
        return answerText(getProgramNameIndexed(VstInt32(value), index, scratch), kVstMaxProgNameLen);
    case effCopyProgram: return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effGetEffectName: return ptr ? answerText(getEffectName(scratch), kVstMaxEffectNameLen) : 0;
    case effGetVendorString: return ptr ? answerText(getVendorString(scratch), kVstMaxVendorStrLen) : 0;
    case effGetProductString: return ptr ? answerText(getProductString(scratch), kVstMaxProductStrLen) : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case effCanDo: return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetVstVersion: return getVstVersion();
    default: break;
    }
    // Without an editor these opcodes fall through to the base.
    if (editor) {
        switch (opcode) {
        // The modifiers arrive as a float and are truncated: 2.0 becomes 2.
        case effEditKeyDown: return editor->onKeyDown(index, VstInt32(value), VstInt32(opt));
        case effEditKeyUp: return editor->onKeyUp(index, VstInt32(value), VstInt32(opt));
        case effSetEditKnobMode: return editor->setKnobMode(VstInt32(value)) ? 1 : 0;
        default: break;
        }
    }
    return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
}
