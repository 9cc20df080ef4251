// The 2.x extensions: events, pins, identity strings, capabilities.
#pragma once

#include "platform/vst2/audio_effect.h"

// The operations added here get no null pointer from the dispatcher, except vendorSpecific, which
// receives ptr unchecked.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    virtual VstInt32 processEvents(VstEvents* events);
    // Through the dispatcher, text has room for kScratchStringSize bytes, terminator included, and
    // is cut afterwards; return true only once it is written.
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
    virtual bool copyProgram(VstInt32 destination);
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual VstInt32 getVendorVersion();
    virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Answers 1 for yes, -1 for no and 0 for don't know.
    virtual VstInt32 canDo(char* text);
    virtual bool canParameterBeAutomated(VstInt32 index);
    virtual bool string2parameter(VstInt32 index, char* text);
    virtual VstInt32 getPlugCategory();
    virtual VstInt32 getNumCategories();
    virtual VstInt32 getVstVersion();

    // An override must forward the opcodes it does not handle, or the host no longer reaches the
    // operations above.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Asks the host to deliver MIDI through processEvents.
    void wantEvents(VstInt32 filter = 1);
};
