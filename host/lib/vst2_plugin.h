// A VST 2 module's instance behind the kind-neutral interface: every call is
// the dispatcher call or entry point a VST 2 host makes for it. Threads as
// for the instance (plugin_instance.h).
#pragma once

#include <memory>
#include <string>

#include "host/lib/hosted_plugin.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"

namespace vsthost {

class Vst2Plugin final : public HostedPlugin {
public:
    // Over an instance the caller's host holds.
    explicit Vst2Plugin(PluginInstance& instance) : instance(instance) {}
    // Over an instance of a host of its own, which closes it with the plug-in.
    Vst2Plugin(std::unique_ptr<PluginHost> host, PluginInstance& instance)
        : ownHost(std::move(host)), instance(instance)
    {
    }

    std::string name() override { return instance.effectName().text; }
    VstInt32 inputCount() override;
    VstInt32 outputCount() override;
    // effOpen, then the rate and the block size.
    void prepare(double sampleRate, VstInt32 maxFrames) override;
    void setActive(bool on) override { instance.setMainsOn(on); }

    VstInt32 programCount() override;
    VstInt32 program() override { return static_cast<VstInt32>(instance.program()); }
    void setProgram(VstInt32 program) override { instance.setProgram(program); }
    std::string programName(VstInt32 program) override { return instance.programNameIndexed(program).text; }

    VstInt32 parameterCount() override;
    float parameter(VstInt32 index) override { return instance.parameter(index); }
    void setParameter(VstInt32 index, float value) override { instance.setParameter(index, value); }
    std::string parameterName(VstInt32 index) override { return instance.parameterName(index).text; }
    std::string parameterLabel(VstInt32 index) override { return instance.parameterLabel(index).text; }
    std::string parameterDisplay(VstInt32 index) override { return instance.parameterDisplay(index).text; }

    // effGetTailSize: 0 says nothing, 1 no tail, more the tail's frames.
    std::optional<std::int64_t> reportedTailFrames() override
    {
        const VstIntPtr frames = instance.dispatch(effGetTailSize);
        if (frames <= 0) return std::nullopt;
        return frames == 1 ? 0 : std::int64_t(frames);
    }

    void processEvents(const VstEvents* events) override { instance.processEvents(events); }
    bool processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        return instance.processReplacing(inputs, outputs, frames);
    }
    bool process(float** inputs, float** outputs, VstInt32 frames) override
    {
        return instance.process(inputs, outputs, frames);
    }

    // Every call the plug-in made to its host.
    std::vector<HostCall> takeEditorCalls() override;

    PluginInstance* vst2() override { return &instance; }
    // The host of its own, or null.
    PluginHost* host() { return ownHost.get(); }

private:
    std::unique_ptr<PluginHost> ownHost;
    PluginInstance& instance;
};

}  // namespace vsthost
