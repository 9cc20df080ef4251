// The plug-in side of the VST 2 boundary: an object that owns the AEffect
// record a host holds, maps the host's opcodes onto virtual operations and
// wraps the host callback.
//
// Thread classes as hosts call the operations: construction, open, close and
// destruction (instantiation); process, processReplacing and, in the
// extension, processEvents (audio); setParameter and getParameter (any
// thread, both at once); every other opcode (user interface, with the audio
// thread stopped for suspend, resume and the configuration calls). Calls into
// the host come from whichever thread makes them.
#pragma once

#include "platform/vst2/aeffect.h"

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    // Operations the host reaches through the record or the dispatcher, in
    // the order of the effect's table of virtual operations.
    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void setProgram(VstInt32 program);
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(VstInt32 index, char* label);
    virtual void getParameterDisplay(VstInt32 index, char* text);
    virtual void getParameterName(VstInt32 index, char* text);
    virtual VstInt32 getChunk(void** data, bool isPreset);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);
    virtual void resume();
    virtual void suspend();
    virtual void open();
    virtual void close();
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(VstInt32 size);
    virtual float getVu();
    virtual VstInt32 getProgram();
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() const { return editor; }
    float getSampleRate() const;
    VstInt32 getBlockSize() const { return blockSize; }

    // Set-up of the record.
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }
    void canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
    void canMono(bool state) { setFlag(effFlagsCanMono, state); }
    void hasVu(bool state) { setFlag(effFlagsHasVu, state); }
    void hasEditor(bool state) { setFlag(effFlagsHasEditor, state); }

    // Editors register themselves here when they are constructed.
    void setEditor(AEffEditor* newEditor);

    // Calls into the host.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    virtual void setParameterAutomated(VstInt32 index, float value);
    void updateDisplay();
    void beginEdit(VstInt32 index);
    void endEdit(VstInt32 index);

    // The normalised value as at most eight characters of decimal text.
    static void float2string(float value, char* text, VstInt32 maxLength);

protected:
    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 curProgram = 0;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    AEffect cEffect{};

private:
    void setFlag(VstInt32 flag, bool state);
};
