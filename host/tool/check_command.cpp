#include "host/tool/check_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "host/lib/clap_instance.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// What a check saw: empty when it passed.
using Outcome = std::string;

struct Subject {
    std::unique_ptr<ClapModule> module;
    std::string id;
};

std::unique_ptr<ClapInstance> fresh(Subject& subject)
{
    auto instance = std::make_unique<ClapInstance>(*subject.module, subject.id.c_str());
    return instance->ok() ? std::move(instance) : nullptr;
}

// Channel buffers for every audio port of an instance.
struct Buffers {
    explicit Buffers(ClapInstance& instance, std::uint32_t frames)
        : inputPorts(instance.portChannels(true)), outputPorts(instance.portChannels(false))
    {
        for (auto* ports : {&inputPorts, &outputPorts})
            for (std::uint32_t& channels : *ports) channels = std::min<std::uint32_t>(channels, 64);
        std::uint32_t ins = 0, outs = 0;
        for (std::uint32_t channels : inputPorts) ins += channels;
        for (std::uint32_t channels : outputPorts) outs += channels;
        storage.assign(ins + outs, std::vector<float>(frames));
        for (std::uint32_t c = 0; c < ins + outs; ++c) (c < ins ? inputs : outputs).push_back(storage[c].data());
    }
    void fill(std::mt19937& random, float scale)
    {
        std::uniform_real_distribution<float> any(-1.0f, 1.0f);
        for (float* channel : inputs)
            for (std::size_t i = 0; i < storage[0].size(); ++i) channel[i] = scale * any(random);
    }
    bool finiteOutput(std::uint32_t frames) const
    {
        for (float* channel : outputs)
            for (std::uint32_t i = 0; i < frames; ++i)
                if (!std::isfinite(channel[i])) return false;
        return true;
    }
    std::vector<std::uint32_t> inputPorts, outputPorts;
    std::vector<std::vector<float>> storage;
    std::vector<float*> inputs, outputs;
};

// Runs blocks of the given lengths at the rate; "" when every output is finite.
Outcome runBlocks(Subject& subject, double rate, const std::vector<std::uint32_t>& lengths, bool inPlace,
                  const std::function<std::vector<ClapEventBytes>(std::uint32_t)>& events = {},
                  float inputScale = 0.5f, const clap::EventTransport* transport = nullptr)
{
    auto instance = fresh(subject);
    if (!instance) return "the plug-in could not be created";
    std::uint32_t longest = 1;
    for (std::uint32_t length : lengths) longest = std::max(longest, length);
    if (!instance->activate(rate, 1, longest)) return "activate refused";
    if (!instance->startProcessing()) return "start_processing refused";
    Buffers buffers(*instance, longest);
    std::mt19937 random(7);
    for (std::size_t block = 0; block < lengths.size(); ++block) {
        buffers.fill(random, inputScale);
        const std::vector<ClapEventBytes> list = events ? events(lengths[block]) : std::vector<ClapEventBytes>{};
        float* const* outputs = inPlace && buffers.inputs.size() == buffers.outputs.size() ? buffers.inputs.data()
                                                                                            : buffers.outputs.data();
        const clap::ProcessStatus status = instance->process(buffers.inputs.data(), buffers.inputPorts, outputs,
                                                             buffers.outputPorts, lengths[block], list, transport);
        instance->sent().clear();
        if (status == clap::kProcessError) return "process answered an error at block " + std::to_string(block);
        if (inPlace) buffers.outputs = buffers.inputs;
        if (!buffers.finiteOutput(lengths[block]))
            return "output not finite at block " + std::to_string(block) + " of " + std::to_string(lengths[block]);
    }
    return "";
}

std::vector<clap::ParamInfo> parameters(ClapInstance& instance)
{
    std::vector<clap::ParamInfo> infos;
    const auto* params = instance.extension<clap::PluginParams>(clap::kExtParams);
    if (!params) return infos;
    for (std::uint32_t i = 0; i < params->count(&instance.table()); ++i) {
        clap::ParamInfo info{};
        if (params->getInfo(&instance.table(), i, &info)) infos.push_back(info);
    }
    return infos;
}

}  // namespace

void defineCheckCommand(CLI::App& command, CheckOptions& options)
{
    command.add_option("MODULE", options.modulePath, "the CLAP module (.clap)")->required()->type_name("");
}

int runCheck(const CheckOptions& options)
{
    std::string error;
    Subject subject;
    subject.module = ClapModule::load(options.modulePath, error);
    if (!subject.module) throw ToolError("cannot load the CLAP module: " + error);
    const clap::PluginDescriptor* descriptor = subject.module->descriptor(0);
    if (!descriptor || !descriptor->id) throw ToolError(options.modulePath + ": no plug-in descriptor");
    subject.id = descriptor->id;

    int failures = 0;
    const auto report = [&](const char* name, const Outcome& outcome) {
        std::printf("%s %s%s%s\n", outcome.empty() ? "ok    " : "FAILED", name, outcome.empty() ? "" : ": ",
                    outcome.c_str());
        if (!outcome.empty()) ++failures;
    };
    const auto ok = [](bool passed, const std::string& why) { return passed ? Outcome() : why; };

    char scan[64];
    std::snprintf(scan, sizeof scan, "%.1f ms", subject.module->scanMilliseconds());
    report("scan-time", ok(subject.module->scanMilliseconds() < 100.0, std::string("took ") + scan));
    std::printf("       (scan took %s; loaded with RTLD_NOW | RTLD_LOCAL)\n", scan);
    report("factory-unknown-id", ok(subject.module->entry().getFactory("clap.no-such-factory") == nullptr,
                                    "an unknown factory id gave a factory"));
    {
        const std::string garbage = subject.id + "x";
        ClapInstance instance(*subject.module, garbage.c_str());
        report("create-trailing-garbage-id", ok(!instance.ok(), "created a plug-in for \"" + garbage + "\""));
    }
    {
        Outcome outcome;
        for (std::uint32_t i = 0; i < subject.module->pluginCount() && outcome.empty(); ++i) {
            const clap::PluginDescriptor* d = subject.module->descriptor(i);
            if (!d || !d->id || !*d->id || !d->name || !*d->name) outcome = "a descriptor without id or name";
            else if (!clap::versionIsCompatible(d->version)) outcome = "a descriptor of a draft version";
        }
        report("descriptor", outcome);
    }
    {
        Outcome outcome;
        std::set<std::string> seen;
        int main = 0;
        for (const char* const* feature = descriptor->features; feature && *feature; ++feature) {
            if (!seen.insert(*feature).second) outcome = std::string("feature \"") + *feature + "\" twice";
            for (const char* category : {clap::kFeatureInstrument, clap::kFeatureAudioEffect, clap::kFeatureNoteEffect,
                                         clap::kFeatureAnalyzer})
                if (std::strcmp(*feature, category) == 0) ++main;
        }
        if (outcome.empty() && main != 1) outcome = std::to_string(main) + " main categories, not one";
        report("features", outcome);
    }
    report("audio-out-of-place", runBlocks(subject, 44100.0, std::vector<std::uint32_t>(8, 512), false));
    report("audio-in-place", runBlocks(subject, 44100.0, std::vector<std::uint32_t>(8, 512), true));
    {
        Outcome outcome;
        for (std::uint32_t length : {1u, 10u, 17u, 256u, 1024u, 1536u, 2027u, 4096u, 16384u}) {
            const std::uint32_t blocks = std::max<std::uint32_t>(4, 8192 / length);
            outcome = runBlocks(subject, 44100.0, std::vector<std::uint32_t>(blocks, length), false);
            if (!outcome.empty()) {
                outcome = "blocks of " + std::to_string(length) + ": " + outcome;
                break;
            }
        }
        if (outcome.empty()) {
            std::mt19937 random(3);
            std::vector<std::uint32_t> lengths;
            for (int i = 0; i < 64; ++i) lengths.push_back(std::uniform_int_distribution<std::uint32_t>(1, 4096)(random));
            outcome = runBlocks(subject, 44100.0, lengths, false);
        }
        report("block-sizes", outcome);
    }
    {
        Outcome outcome;
        for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0,
                            384000.0, 768000.0, 1234.5, 44099.9}) {
            outcome = runBlocks(subject, rate, std::vector<std::uint32_t>(16, 512), false);
            if (!outcome.empty()) {
                outcome = std::to_string(rate) + " Hz: " + outcome;
                break;
            }
        }
        report("sample-rates", outcome);
    }
    report("denormals", runBlocks(subject, 44100.0, std::vector<std::uint32_t>(16, 512), false, {}, 1e-39f));

    auto probe = fresh(subject);
    const std::vector<clap::ParamInfo> infos = probe ? parameters(*probe) : std::vector<clap::ParamInfo>{};
    const auto* params = probe ? probe->extension<clap::PluginParams>(clap::kExtParams) : nullptr;
    {
        Outcome outcome;
        for (const clap::ParamInfo& info : infos)
            if (!std::isfinite(info.minValue) || !std::isfinite(info.maxValue) || !std::isfinite(info.defaultValue) ||
                info.minValue > info.defaultValue || info.defaultValue > info.maxValue)
                outcome = std::string("parameter \"") + info.name + "\" has its default outside its range";
        report("parameter-bounds", outcome);
    }
    {
        std::mt19937 random(11);
        const auto fuzz = [&](std::uint32_t frames) {
            std::vector<ClapEventBytes> events;
            for (int i = 0; i < 8 && !infos.empty(); ++i) {
                const clap::ParamInfo& info = infos[random() % infos.size()];
                const double value = std::uniform_real_distribution<double>(info.minValue, info.maxValue)(random);
                events.push_back(clapParamEvent(static_cast<std::uint32_t>(random() % frames), info.id, value));
            }
            std::stable_sort(events.begin(), events.end(),
                             [](const ClapEventBytes& a, const ClapEventBytes& b) { return a.time() < b.time(); });
            return events;
        };
        report("parameter-fuzz", runBlocks(subject, 48000.0, std::vector<std::uint32_t>(64, 256), false, fuzz));
    }
    {
        Outcome outcome;
        for (const clap::ParamInfo& info : infos) {
            for (double share : {0.0, 0.25, 0.5, 0.9, 1.0}) {
                const double value = info.minValue + share * (info.maxValue - info.minValue);
                char text[256] = {}, again[256] = {};
                double back = 0.0;
                if (!params->valueToText(&probe->table(), info.id, value, text, sizeof text)) continue;
                if (!params->textToValue(&probe->table(), info.id, text, &back) ||
                    !params->valueToText(&probe->table(), info.id, back, again, sizeof again) ||
                    std::strcmp(text, again) != 0)
                    outcome = std::string("\"") + info.name + "\": \"" + text + "\" reads back as \"" + again + "\"";
            }
        }
        report("value-text-conversions", outcome);
    }
    {
        Outcome outcome;
        for (const clap::ParamInfo& info : infos) {
            double value = 0.0;
            if (!params->getValue(&probe->table(), info.id, &value) || value != info.defaultValue)
                outcome = std::string("\"") + info.name + "\" starts at " + std::to_string(value) + ", not at its default " +
                          std::to_string(info.defaultValue);
        }
        report("parameter-defaults", outcome);
    }
    if (probe && probe->extension<clap::PluginState>(clap::kExtState)) {
        report("state-empty", ok(!probe->loadState({}), "an empty stream was taken"));
        std::mt19937 random(5);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::uint8_t> noise(1 << 20);
            for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
            probe->loadState(noise, 4096);
        }
        report("state-random", "");
        auto first = fresh(subject);
        auto second = fresh(subject);
        std::vector<std::uint8_t> saved, again, buffered;
        const bool reproducible = first->saveState(saved) && second->loadState(saved) && second->saveState(again) &&
                                  saved == again;
        report("state-reproducible", ok(reproducible, "a state loaded and saved again differs"));
        auto third = fresh(subject);
        const bool inPieces = first->saveState(buffered, 23) && third->loadState(buffered, 17) &&
                              third->saveState(again, 23) && buffered == saved && again == saved;
        report("state-buffered", ok(inPieces, "a state moved 23 and 17 bytes a call differs"));
    } else {
        report("state", "");
        std::printf("       (the plug-in keeps no state)\n");
    }
    report("transport-null", runBlocks(subject, 44100.0, std::vector<std::uint32_t>(8, 512), false));
    {
        std::mt19937 random(9);
        Outcome outcome;
        for (int round = 0; round < 16 && outcome.empty(); ++round) {
            clap::EventTransport transport{};
            transport.header = {sizeof transport, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
            transport.flags = random() & 0xFF;
            transport.tempo = std::uniform_real_distribution<double>(1.0, 999.0)(random);
            transport.songPosBeats = static_cast<std::int64_t>(random());
            transport.songPosSeconds = static_cast<std::int64_t>(random());
            transport.timeSignatureNumerator = static_cast<std::uint16_t>(random() % 17);
            transport.timeSignatureDenominator = static_cast<std::uint16_t>(random() % 17);
            outcome = runBlocks(subject, 44100.0, std::vector<std::uint32_t>(4, 512), false, {}, 0.5f, &transport);
        }
        report("transport-fuzzed", outcome);
    }
    {
        auto instance = fresh(subject);
        Outcome outcome = instance ? "" : "the plug-in could not be created";
        if (instance) {
            Buffers buffers(*instance, 512);
            std::mt19937 random(1);
            for (int round = 0; round < 3 && outcome.empty(); ++round) {
                if (!instance->activate(44100.0, 1, 512) || !instance->startProcessing()) {
                    outcome = "activate refused after a deactivate";
                    break;
                }
                buffers.fill(random, 0.5f);
                instance->process(buffers.inputs.data(), buffers.inputPorts, buffers.outputs.data(),
                                  buffers.outputPorts, 512, {});
                instance->table().reset(&instance->table());
                instance->process(buffers.inputs.data(), buffers.inputPorts, buffers.outputs.data(),
                                  buffers.outputPorts, 512, {});
                if (!buffers.finiteOutput(512)) outcome = "output not finite after reset";
                instance->deactivate();
            }
        }
        report("reset-and-reactivate", outcome);
    }
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace vsthost::tool
