// A CLAP plug-in behind the kind-neutral interface, for the tool's
// commands: the module's first plug-in (or the one of a given id), its
// parameters scaled to 0..1 from their plain ranges, MIDI handed over as
// CLAP MIDI events at their frames, and no programs (CLAP has no program
// list). Threads as for the instance (clap_instance.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/lib/clap_instance.h"
#include "host/lib/hosted_plugin.h"

namespace vsthost {

// A path that names a CLAP module: its file name ends in ".clap".
bool namesClapModule(const std::string& argument);

class ClapPlugin final : public HostedPlugin {
public:
    // Null with error set when the module or its plug-in cannot be had.
    static std::unique_ptr<ClapPlugin> load(const std::string& path, std::string& error,
                                            ClapHostOptions options = {});
    ~ClapPlugin() override;

    std::string name() override;
    VstInt32 inputCount() override { return inputs; }
    VstInt32 outputCount() override { return outputs; }
    void prepare(double sampleRate, VstInt32 maxFrames) override;
    void setActive(bool on) override;

    VstInt32 programCount() override { return 0; }
    VstInt32 program() override { return -1; }
    void setProgram(VstInt32) override {}
    std::string programName(VstInt32) override { return {}; }

    VstInt32 parameterCount() override { return static_cast<VstInt32>(infos.size()); }
    float parameter(VstInt32 index) override;
    void setParameter(VstInt32 index, float value) override;
    std::string parameterName(VstInt32 index) override;
    std::string parameterLabel(VstInt32) override { return {}; }
    std::string parameterDisplay(VstInt32 index) override;

    void processEvents(const VstEvents* events) override;
    bool processReplacing(float** in, float** out, VstInt32 frames) override;
    bool process(float**, float**, VstInt32) override { return false; }

    std::vector<HostCall> takeEditorCalls() override;
    ClapPlugin* clap() override { return this; }

    ClapModule& module() { return *library; }
    ClapInstance& instance() { return *plugin; }
    const clap::ParamInfo& parameterInfo(VstInt32 index) const { return infos.at(static_cast<std::size_t>(index)); }

private:
    ClapPlugin() = default;
    void readPorts();

    std::unique_ptr<ClapModule> library;
    std::unique_ptr<ClapInstance> plugin;
    std::vector<clap::ParamInfo> infos;
    std::vector<std::uint32_t> inputPorts;  // channels of each audio port
    std::vector<std::uint32_t> outputPorts;
    VstInt32 inputs = 0;  // all ports' channels
    VstInt32 outputs = 0;
    double rate = 44100.0;
    VstInt32 maxBlock = 512;
    std::vector<ClapEventBytes> pending;  // for the next block or flush
};

}  // namespace vsthost
