// The effect as a VST 2 host sees it: the binding of the format-free Effect
// to the host's dispatcher and callback. It owns the effect and its editor
// and translates, nothing more: VST 2 types and texts in, the effect's
// operations out, and the effect's reports back to the host.
//
// Thread classes as the host calls them: construction and destruction
// (instantiation); process, processReplacing and processEvents (audio);
// setParameter and getParameter (any); setProgram (any: it calls the host
// back through audioMasterUpdateDisplay); chunks, names, configuration,
// suspend and resume, vendorSpecific and the editor's opcodes (user
// interface).
#pragma once

#include <cstdint>
#include <memory>

#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/vst2/audio_effect_x.h"
#include "plugin/vst_event_list.h"

class EffectEditor;

class EffectPlugin : public AudioEffectX {
public:
    explicit EffectPlugin(audioMasterCallback audioMaster);
    ~EffectPlugin() override;

    EffectPlugin(const EffectPlugin&) = delete;
    EffectPlugin& operator=(const EffectPlugin&) = delete;

    // Parameter set.
    void setParameter(VstInt32 index, float value) override { effect.setParameter(index, value); }
    float getParameter(VstInt32 index) override { return effect.getParameter(index); }
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override { effect.getParameterName(index, text); }

    // Audio entry points and lifecycle.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;
    void setSampleRate(float rate) override;
    void suspend() override { effect.suspend(); }
    void resume() override;

    // Program store and chunks.
    void setProgram(VstInt32 program) override { effect.setProgram(program); }
    VstInt32 getProgram() override { return effect.getProgram(); }
    void setProgramName(char* name) override { effect.setProgramName(name); }
    void getProgramName(char* name) override { effect.getProgramName(name); }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool copyProgram(VstInt32 destination) override { return effect.copyProgram(destination); }
    VstInt32 getChunk(void** data, bool isPreset) override { return effect.getChunk(data, isPreset); }
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // Identity and host queries.
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    VstInt32 canDo(char* text) override;

    // The format-free effect and its editor (null when it could not be made).
    Effect& core() { return effect; }
    const Effect& core() const { return effect; }
    EffectEditor* effectEditor() const { return view.get(); }

private:
    // What the effect reports, passed on through the host callback.
    class HostLink : public EffectHost {
    public:
        explicit HostLink(EffectPlugin& plugin) : owner(plugin) {}
        void automate(std::int32_t index, float value) override;
        void beginEdit(std::int32_t index) override { owner.beginEdit(index); }
        void endEdit(std::int32_t index) override { owner.endEdit(index); }
        void updateDisplay() override { owner.updateDisplay(); }

    private:
        EffectPlugin& owner;
    };

    void createEditor();

    HostLink hostLink{*this};
    Effect effect;
    InProcessController controller;
    VstEventList events;
    std::unique_ptr<EffectEditor> view;
};

// Set by a construction whose editor could not be allocated; never cleared.
bool editorCreationFailedFlag();
