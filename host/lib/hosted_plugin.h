// What the tool's commands ask of a plug-in, whatever its kind: a VST 2
// module (vst2_plugin.h), an LV2 plug-in (lv2_plugin.h), a VST 3 plug-in
// (vst3_plugin.h) or a CLAP plug-in (clap_plugin.h). Programs and
// parameters count from 0; parameter values run from 0 to 1. One thread at a
// time: prepare, setActive and the queries from the one the command runs on,
// the processing calls from the same thread or from a block loop that owns
// the plug-in for as long as it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/plugin_host.h"

#include "platform/vst2/aeffect.h"

namespace vsthost {

class PluginInstance;
class Lv2Plugin;
class Vst3Plugin;
class ClapPlugin;

class HostedPlugin {
public:
    virtual ~HostedPlugin() = default;

    // The plug-in's name as hosts show it.
    virtual std::string name() = 0;
    virtual VstInt32 inputCount() = 0;
    virtual VstInt32 outputCount() = 0;

    // Told the rate and the largest block before anything is processed.
    virtual void prepare(double sampleRate, VstInt32 maxFrames) = 0;
    // On: about to process; off: processing stopped.
    virtual void setActive(bool on) = 0;

    virtual VstInt32 programCount() = 0;
    // The program chosen last; -1 when the plug-in has no notion of one.
    virtual VstInt32 program() = 0;
    virtual void setProgram(VstInt32 program) = 0;
    virtual std::string programName(VstInt32 program) = 0;

    virtual VstInt32 parameterCount() = 0;
    virtual float parameter(VstInt32 index) = 0;
    virtual void setParameter(VstInt32 index, float value) = 0;
    virtual std::string parameterName(VstInt32 index) = 0;
    virtual std::string parameterLabel(VstInt32 index) = 0;
    virtual std::string parameterDisplay(VstInt32 index) = 0;
    // A parameter change at a frame of the next block (from 0), for the kinds
    // whose blocks carry such points; the others take none (false).
    virtual bool takesParameterPoints() const { return false; }
    virtual void setParameterAt(VstInt32, float, VstInt32) {}

    // A block: first the events, which act at their offsets within the next
    // processing call, then the replacing or the accumulating call. False
    // where the plug-in has no such entry point.
    virtual void processEvents(const VstEvents* events) = 0;
    virtual bool processReplacing(float** inputs, float** outputs, VstInt32 frames) = 0;
    virtual bool process(float** inputs, float** outputs, VstInt32 frames) = 0;
    // False where the outputs must not share the inputs' buffers.
    virtual bool worksInPlace() { return true; }
    // The frames the plug-in says it sounds on after its input ends (0: it
    // says it has no tail); nothing where it does not say.
    virtual std::optional<std::int64_t> reportedTailFrames() { return std::nullopt; }

    // What the plug-in's editor told the host since the last look (changes,
    // gestures begun and ended, as a VST 2 host hears them); the record is emptied.
    virtual std::vector<HostCall> takeEditorCalls() = 0;

    // The kind behind the interface, for what only that kind has; null for the other.
    virtual PluginInstance* vst2() { return nullptr; }
    virtual Lv2Plugin* lv2() { return nullptr; }
    virtual Vst3Plugin* vst3() { return nullptr; }
    virtual ClapPlugin* clap() { return nullptr; }
};

}  // namespace vsthost
