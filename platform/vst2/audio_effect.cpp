/*
 * Joins the host's C function table to a C++ effect. The constructor puts the trampolines and its
 * own address into the record; each trampoline takes the address back out and forwards the call to
 * a method, or does nothing when there is none. The dispatcher maps opcodes to methods, first the
 * effect's and then, if an editor is registered, the editor's. Calls to the host go the other way
 * through callHost. The close opcode destroys the effect, so it must be the last call.
 */
#include "platform/vst2/audio_effect.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/relaxed.h"
#include "platform/vst2/aeff_editor.h"
#include "platform/vst2/host_strings.h"

namespace {

AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// A size a 64-bit host passes pointer-wide, as the 32 bits the effect takes:
// one beyond them becomes -1, which no size check lets through, rather than
// its low half, which may look like a size that fits.
VstInt32 sizeFrom(VstIntPtr value) { return std::in_range<VstInt32>(value) ? VstInt32(value) : -1; }

VstIntPtr VSTCALLBACK dispatchTrampoline(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt)
{
    AudioEffect* effect = effectOf(e);
    if (!effect) return 0;
    if (opcode == effClose) {
        // close has to run while the object is still whole: called from the base destructor it
        // would no longer reach an override. After the delete, the address in the record is stale,
        // so nothing here touches the effect again.
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 0;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALLBACK processTrampoline(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    if (AudioEffect* effect = effectOf(e)) effect->process(inputs, outputs, frames);
}

void VSTCALLBACK processReplacingTrampoline(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    if (AudioEffect* effect = effectOf(e)) effect->processReplacing(inputs, outputs, frames);
}

void VSTCALLBACK setParameterTrampoline(AEffect* e, VstInt32 index, float value)
{
    if (AudioEffect* effect = effectOf(e)) effect->setParameter(index, value);
}

float VSTCALLBACK getParameterTrampoline(AEffect* e, VstInt32 index)
{
    AudioEffect* effect = effectOf(e);
    return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : audioMaster(master), numPrograms(programs), numParams(params)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchTrampoline;
    cEffect.process = processTrampoline;
    cEffect.setParameter = setParameterTrampoline;
    cEffect.getParameter = getParameterTrampoline;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    // The link effectOf follows; without it every trampoline would find no effect and answer
    // nothing.
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingTrampoline;
}

// The effect owns its editor. The derived effect's members are already gone at this point, so an
// editor's destructor must not use them.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setParameter(VstInt32, float) {}
float AudioEffect::getParameter(VstInt32) { return 0.0f; }
void AudioEffect::process(float**, float**, VstInt32) {}
void AudioEffect::processReplacing(float**, float**, VstInt32) {}
void AudioEffect::setProgram(VstInt32 program) { storeRelaxed(curProgram, program); }
void AudioEffect::setProgramName(char*) {}
// The text getters here write a terminator without a null check; the dispatcher hands them its
// scratch buffer and tests the host's pointer beforehand.
void AudioEffect::getProgramName(char* name) { *name = 0; }
void AudioEffect::getParameterLabel(VstInt32, char* label) { *label = 0; }
void AudioEffect::getParameterDisplay(VstInt32, char* text) { *text = 0; }
void AudioEffect::getParameterName(VstInt32, char* text) { *text = 0; }
VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }
VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }
void AudioEffect::resume() {}
void AudioEffect::suspend() {}
void AudioEffect::open() {}
void AudioEffect::close() {}
void AudioEffect::setSampleRate(float rate) { storeRelaxed(sampleRate, rate); }
void AudioEffect::setBlockSize(VstInt32 size) { storeRelaxed(blockSize, size); }
float AudioEffect::getVu() { return 0.0f; }
VstInt32 AudioEffect::getProgram() { return loadRelaxed(curProgram); }
float AudioEffect::getSampleRate() const { return loadRelaxed(sampleRate); }

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

// Only swaps the pointer: a former editor is not deleted. Whoever destroys an editor elsewhere
// must pass null here first, or the destructor deletes it a second time.
void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    hasEditor(newEditor != nullptr);
}

// Without a host callback the answer is 0, so callers need no check of their own, but cannot tell
// this from a host that answers 0.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// The value is set before the host hears of it, so a host that reads the parameter back during the
// notification gets the new one.
void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::updateDisplay() { callHost(audioMasterUpdateDisplay); }
void AudioEffect::beginEdit(VstInt32 index) { callHost(audioMasterBeginEdit, index); }
void AudioEffect::endEdit(VstInt32 index) { callHost(audioMasterEndEdit, index); }

void AudioEffect::float2string(float value, char* text, VstInt32 maxLength)
{
    // With no room at all, not even a terminator may be written.
    if (maxLength <= 0) return;
    char formatted[64] = "NaN";
    if (!std::isnan(value)) {
        std::strcpy(formatted, "Huge!");
        // As many decimals as fit: rounding may add an integer digit, so
        // step down until the text fits.
        for (int decimals = 7; std::isfinite(value) && decimals >= 0; --decimals) {
            // Large enough for any float: the greatest has 39 integer digits, which with sign,
            // point, seven decimals and terminator makes 49 characters.
            char candidate[64];
            const int length = std::snprintf(candidate, sizeof candidate, "%.*f", decimals, double(value));
            // 123.456 takes 11 characters with seven decimals and first fits with four, as
            // 123.4560. 123456789 needs nine even with none, so it stays at Huge!, as infinity
            // does.
            if (length > 0 && length <= 8) {
                std::memcpy(formatted, candidate, std::size_t(length) + 1);
                break;
            }
        }
    }
    copyHostString(text, formatted, std::size_t(maxLength));
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Texts are written into a scratch buffer first and handed on cut to the
    // interface's limit: a host may have allocated exactly that much.
    char scratch[kScratchStringSize] = {};
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 0;
    case effSetProgram:
        // The range is tested at full pointer width before the cast; 0x100000000 cut to 32 bits
        // would pass as program 0.
        if (value >= 0 && value < numPrograms) setProgram(VstInt32(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (ptr) setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (!ptr) return 0;
        getProgramName(scratch);
        copyHostString(static_cast<char*>(ptr), scratch, kVstMaxProgNameLen);
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        // One check and one copy serve all three texts, since they share the same length limit.
        if (!ptr) return 0;
        if (opcode == effGetParamLabel) getParameterLabel(index, scratch);
        if (opcode == effGetParamDisplay) getParameterDisplay(index, scratch);
        if (opcode == effGetParamName) getParameterName(index, scratch);
        copyHostString(static_cast<char*>(ptr), scratch, kVstMaxParamStrLen);
        return 0;
    // Scales to a whole number and drops the fraction: 0.5 becomes 16383.
    case effGetVu: return VstIntPtr(getVu() * 32767.0f);
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(sizeFrom(value)); return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    // The method stores the address of its data through ptr and returns the size; a nonzero index
    // is passed on as true.
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    // Null is not held back here, so an override of setChunk must cope with a null pointer and
    // with a size of -1.
    case effSetChunk: return setChunk(ptr, sizeFrom(value), index != 0);
    default: break;
    }
    // Opcodes the first switch leaves over arrive here, and without an editor they are answered
    // with 0.
    if (!editor) return 0;
    switch (opcode) {
    // The bool becomes 1 or 0 for the host.
    case effEditGetRect: return ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen: return editor->open(ptr);
    case effEditClose: editor->close(); return 0;
    case effEditIdle: editor->idle(); return 0;
    default: return 0;
    }
}
