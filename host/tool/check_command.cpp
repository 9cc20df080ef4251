/*
 * Loads one CLAP module into the tool's own process and puts the plug-in of its first descriptor
 * through a row of named checks. A check is a function that returns an empty string for a pass or
 * the reason it failed. The local function report hands it to isolated, which outside Windows runs
 * it in a forked child and gets the answer back through a pipe. The audio checks share runBlocks,
 * which makes a new instance, feeds it noise from a fixed seed and looks for non-finite output. A
 * child works on a copy of the tool's memory, so what a check finds must travel in the returned
 * string.
 */
#include "host/tool/check_command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "host/lib/clap_instance.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// What a check saw: empty when it passed.
using Outcome = std::string;
// Must stay non-empty: returned as an Outcome, it is the text itself that marks the check as
// failed.
const Outcome kNotCreated = "the plug-in could not be created";

// The loaded module and the id of the plug-in under test. The module is loaded once, before the
// first check, and forked children use the copy they inherit instead of loading it again.
struct Subject {
    std::unique_ptr<ClapModule> module;
    std::string id;
};

// Turns a failed creation into a null pointer, so callers test the pointer and need not ask ok()
// again. The instance refers to the subject's module, which therefore has to outlive it.
std::unique_ptr<ClapInstance> fresh(Subject& subject)
{
    auto instance = std::make_unique<ClapInstance>(*subject.module, subject.id.c_str());
    return instance->ok() ? std::move(instance) : nullptr;
}

// Channel buffers for every audio port of an instance.
struct Buffers {
    // Gives each channel a buffer of its own and sorts the pointers by direction, inputs first.
    // With input ports of 2 and 1 channels and one output port of 2, storage holds 5 vectors: 0 to
    // 2 go to inputs, 3 and 4 to outputs.
    explicit Buffers(ClapInstance& instance, std::uint32_t frames)
        : inputPorts(instance.portChannels(true)), outputPorts(instance.portChannels(false))
    {
        // The cap of 64 is written back into the port lists, because the same lists go to process
        // beside the pointers and the counts have to match the buffers made below.
        for (auto* ports : {&inputPorts, &outputPorts})
            for (std::uint32_t& channels : *ports) channels = std::min<std::uint32_t>(channels, 64);
        std::uint32_t ins = 0, outs = 0;
        for (std::uint32_t channels : inputPorts) ins += channels;
        for (std::uint32_t channels : outputPorts) outs += channels;
        storage.assign(ins + outs, std::vector<float>(frames));
        for (std::uint32_t c = 0; c < ins + outs; ++c) (c < ins ? inputs : outputs).push_back(storage[c].data());
    }
    // Refills the inputs over their whole length, even when the next block is shorter. Reading
    // storage[0] is sound without inputs too, since the outer loop then has no round.
    void fill(std::mt19937& random, float scale)
    {
        std::uniform_real_distribution<float> any(-1.0f, 1.0f);
        for (float* channel : inputs)
            for (std::size_t i = 0; i < storage[0].size(); ++i) channel[i] = scale * any(random);
    }
    // Looks at the first frames samples only: what lies behind them was not written by the current
    // block. Infinity and NaN both fail the test.
    bool finiteOutput(std::uint32_t frames) const
    {
        for (float* channel : outputs)
            for (std::uint32_t i = 0; i < frames; ++i)
                if (!std::isfinite(channel[i])) return false;
        return true;
    }
    std::vector<std::uint32_t> inputPorts, outputPorts;
    std::vector<std::vector<float>> storage;
    // Raw pointers into storage. A copied Buffers would still point at the buffers of the object
    // it was copied from, so pass it by reference.
    std::vector<float*> inputs, outputs;
};

// Runs blocks of the given lengths at the rate; "" when every output is finite.
Outcome runBlocks(Subject& subject, double rate, const std::vector<std::uint32_t>& lengths, bool inPlace,
                  const std::function<std::vector<ClapEventBytes>(std::uint32_t)>& events = {},
                  float inputScale = 0.5f, const clap::EventTransport* transport = nullptr)
{
    auto instance = fresh(subject);
    if (!instance) return kNotCreated;
    // Starting at 1 keeps the activation range valid for an empty list, since the smallest block
    // given to activate is 1 as well.
    std::uint32_t longest = 1;
    for (std::uint32_t length : lengths) longest = std::max(longest, length);
    if (!instance->activate(rate, 1, longest)) return "activate refused";
    if (!instance->startProcessing()) return "start_processing refused";
    Buffers buffers(*instance, longest);
    // The fixed seed gives every run the same noise, so a failure at some block comes back at that
    // block when the check is repeated.
    std::mt19937 random(7);
    for (std::size_t block = 0; block < lengths.size(); ++block) {
        buffers.fill(random, inputScale);
        // The generator is told the length of this very block, so it can keep its event times
        // inside it.
        const std::vector<ClapEventBytes> list = events ? events(lengths[block]) : std::vector<ClapEventBytes>{};
        // When the channel totals match, in place means that the plug-in gets the same pointers
        // for input and output and writes over the samples it reads.
        float* const* outputs = inPlace && buffers.inputs.size() == buffers.outputs.size() ? buffers.inputs.data()
                                                                                            : buffers.outputs.data();
        const clap::ProcessStatus status = instance->process(buffers.inputs.data(), buffers.inputPorts, outputs,
                                                             buffers.outputPorts, lengths[block], list, transport);
        // Emptied after each block, so that what gathers there does not grow over runs of
        // thousands of blocks.
        instance->sent().clear();
        // Tested before the samples, so an error answer is reported as such and not as bad output.
        if (status == clap::kProcessError) return "process answered an error at block " + std::to_string(block);
        if (inPlace) buffers.outputs = buffers.inputs;
        if (!buffers.finiteOutput(lengths[block]))
            return "output not finite at block " + std::to_string(block) + " of " + std::to_string(lengths[block]);
    }
    return "";
}

// A check's outcome; on Linux the check runs in a process of its own, so a
// plug-in that crashes, corrupts its heap or hangs fails that check alone
// and the next one starts from the module as it was loaded.
Outcome isolated(const std::function<Outcome()>& check)
{
#if defined(_WIN32)
    // Without fork the check shares the tool's process, so a crash or a hang in it stops the whole
    // run.
    return check();
#else
    // The parent waits for its child without a limit of its own, so a hanging check ends only
    // through this alarm. The child sets no handler, so SIGALRM kills it and the parent recognises
    // the signal below.
    constexpr unsigned kCheckSeconds = 120;
    int channel[2];
    if (::pipe(channel) != 0) return check();
    // Text still waiting in stdio buffers would be copied into the child by fork and printed a
    // second time when the child flushes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return check();
    }
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(kCheckSeconds);
        const Outcome outcome = check();
        // "=" for a pass, so that a child that wrote nothing is told apart.
        const std::string message = "=" + outcome;
        // write may take only part of the message, so the loop goes on from what is done. On an
        // error it gives up, and the parent judges whatever arrived.
        for (std::size_t done = 0; done < message.size();) {
            const ssize_t put = ::write(channel[1], message.data() + done, message.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        // _exit flushes no stdio buffers, so it is done by hand here. _exit itself is used so that
        // the exit handlers and static destructors inherited from the parent do not run in the
        // child.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent's write end has to be closed before this loop, or read would never see the end of
    // the pipe. Reading comes before waitpid because a child with a message larger than the pipe
    // holds would block in write while the parent waits for it.
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal outranks any message: a child that wrote its answer and crashed afterwards still
    // fails.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return signal == SIGALRM ? "the plug-in took more than " + std::to_string(kCheckSeconds) + " s"
                                 : "the plug-in crashed (signal " + std::to_string(signal) + ", " +
                                       strsignal(signal) + ")";
    }
    // This catches a child that ended by itself before answering, for instance because the module
    // called exit. A pass travels as "=" and becomes "" below; "=activate refused" becomes
    // "activate refused".
    if (message.empty() || message[0] != '=') return "the check ended without an answer";
    return message.substr(1);
#endif
}

// Lists what the plug-in tells about its parameters. Without the params extension the list is
// empty, and an index whose getInfo fails is left out, so the list can be shorter than the
// plug-in's count.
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

// The parser writes into options when the command line is parsed, so options has to outlive the
// command.
void defineCheckCommand(CLI::App& command, CheckOptions& options)
{
    command.add_option("MODULE", options.modulePath, "the CLAP module (.clap)")->required()->type_name("");
}

// Throws ToolError when there is nothing to check, that is when the module does not load or has no
// first descriptor with an id. A failed check does not throw: it is counted, and the rest still
// run.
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
    // One line a check; a passed one may say what it measured.
    const auto report = [&](const char* name, const std::function<Outcome()>& check, const std::string& note = "") {
        const Outcome outcome = isolated(check);
        // The reason of a failure wins over the note, which is shown only for a pass.
        const std::string detail = !outcome.empty() ? ": " + outcome : note.empty() ? "" : " (" + note + ")";
        std::printf("%s %s%s\n", outcome.empty() ? "ok    " : "FAILED", name, detail.c_str());
        // Flushed line by line, so a reader sees the result before the next check, which can take
        // up to two minutes.
        std::fflush(stdout);
        if (!outcome.empty()) ++failures;
    };
    const auto ok = [](bool passed, const std::string& why) { return passed ? Outcome() : why; };

    char scan[64];
    std::snprintf(scan, sizeof scan, "%.1f ms", subject.module->scanMilliseconds());
    // The same text serves as failure reason and as note. The test uses the unrounded figure, so
    // 99.96 passes although it is printed as "100.0 ms".
    report(
        "scan-time", [&] { return ok(subject.module->scanMilliseconds() < 100.0, std::string("took ") + scan); },
        std::string(scan) + ", loaded with RTLD_NOW | RTLD_LOCAL");
    report("factory-unknown-id", [&] { return Outcome(ok(subject.module->entry().getFactory("clap.no-such-factory") == nullptr,
                                    "an unknown factory id gave a factory")); });
    // The id with one character added must not be found. A module that compares only the first
    // characters of an id would create a plug-in here.
    report("create-trailing-garbage-id", [&] {
        const std::string garbage = subject.id + "x";
        ClapInstance instance(*subject.module, garbage.c_str());
        return ok(!instance.ok(), "created a plug-in for \"" + garbage + "\"");
    });
    // Walks all descriptors of the module, not just the one under test, and stops at the first bad
    // one. An empty id or name counts as a missing one.
    report("descriptor", [&] {
        Outcome outcome;
        for (std::uint32_t i = 0; i < subject.module->pluginCount() && outcome.empty(); ++i) {
            const clap::PluginDescriptor* d = subject.module->descriptor(i);
            if (!d || !d->id || !*d->id || !d->name || !*d->name) outcome = "a descriptor without id or name";
            else if (!clap::versionIsCompatible(d->version)) outcome = "a descriptor of a draft version";
        }
        return outcome;
    });
    // The feature list ends with a null pointer. A null list is read as an empty one and fails
    // below with 0 main categories.
    report("features", [&] {
        Outcome outcome;
        std::set<std::string> seen;
        int main = 0;
        for (const char* const* feature = descriptor->features; feature && *feature; ++feature) {
            // insert reports false in second when the text was there before. A repeated feature is
            // the finding that gets reported, even if the count of main categories is wrong too.
            if (!seen.insert(*feature).second) outcome = std::string("feature \"") + *feature + "\" twice";
            for (const char* category : {clap::kFeatureInstrument, clap::kFeatureAudioEffect, clap::kFeatureNoteEffect,
                                         clap::kFeatureAnalyzer})
                if (std::strcmp(*feature, category) == 0) ++main;
        }
        if (outcome.empty() && main != 1) outcome = std::to_string(main) + " main categories, not one";
        return outcome;
    });
    report("audio-out-of-place", [&] { return Outcome(runBlocks(subject, 44100.0, std::vector<std::uint32_t>(8, 512), false)); });
    report("audio-in-place", [&] { return Outcome(runBlocks(subject, 44100.0, std::vector<std::uint32_t>(8, 512), true)); });
    report("block-sizes", [&] {
        Outcome outcome;
        for (std::uint32_t length : {1u, 10u, 17u, 256u, 1024u, 1536u, 2027u, 4096u, 16384u}) {
            // Aims at 8192 frames a length but runs at least 4 blocks: length 1 gives 8192 blocks,
            // 17 gives 481, and 16384, where the division yields 0, gives 4.
            const std::uint32_t blocks = std::max<std::uint32_t>(4, 8192 / length);
            outcome = runBlocks(subject, 44100.0, std::vector<std::uint32_t>(blocks, length), false);
            if (!outcome.empty()) {
                outcome = "blocks of " + std::to_string(length) + ": " + outcome;
                break;
            }
        }
        if (outcome.empty()) {
            // One instance, activated for the longest of these lengths, now meets a different
            // length in each block, which the loop above does not try.
            std::mt19937 random(3);
            std::vector<std::uint32_t> lengths;
            for (int i = 0; i < 64; ++i) lengths.push_back(std::uniform_int_distribution<std::uint32_t>(1, 4096)(random));
            outcome = runBlocks(subject, 44100.0, lengths, false);
        }
        return outcome;
    });
    report("sample-rates", [&] {
        Outcome outcome;
        // Each rate gets a new instance, and a refused activate fails the check, so the plug-in
        // has to accept the whole list. The fractional rates reach code that treats the rate as a
        // whole number.
        for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0,
                            384000.0, 768000.0, 1234.5, 44099.9}) {
            outcome = runBlocks(subject, rate, std::vector<std::uint32_t>(16, 512), false);
            if (!outcome.empty()) {
                outcome = std::to_string(rate) + " Hz: " + outcome;
                break;
            }
        }
        return outcome;
    });
    // Scaled by 1e-39, the noise lies below the smallest normal float, about 1.18e-38, so the
    // plug-in gets subnormal input throughout.
    report("denormals", [&] { return Outcome(runBlocks(subject, 44100.0, std::vector<std::uint32_t>(16, 512), false, {}, 1e-39f)); });

    // Made in the tool's own process and kept to the end, so the parameter checks can all read it.
    // When it is null, or has no params extension, infos is empty, and the loops that use params
    // then have no round.
    auto probe = fresh(subject);
    const std::vector<clap::ParamInfo> infos = probe ? parameters(*probe) : std::vector<clap::ParamInfo>{};
    const auto* params = probe ? probe->extension<clap::PluginParams>(clap::kExtParams) : nullptr;
    report("parameter-bounds", [&] {
        Outcome outcome;
        for (const clap::ParamInfo& info : infos)
            if (!std::isfinite(info.minValue) || !std::isfinite(info.maxValue) || !std::isfinite(info.defaultValue) ||
                info.minValue > info.defaultValue || info.defaultValue > info.maxValue)
                outcome = std::string("parameter \"") + info.name + "\" has its default outside its range";
        return outcome;
    });
    {
        std::mt19937 random(11);
        // Makes 8 changes a block for parameters picked at random, with values inside their ranges
        // and times below frames. The lengths passed in are at least 1, which the remainder needs.
        const auto fuzz = [&](std::uint32_t frames) {
            std::vector<ClapEventBytes> events;
            for (int i = 0; i < 8 && !infos.empty(); ++i) {
                const clap::ParamInfo& info = infos[random() % infos.size()];
                const double value = std::uniform_real_distribution<double>(info.minValue, info.maxValue)(random);
                events.push_back(clapParamEvent(static_cast<std::uint32_t>(random() % frames), info.id, value));
            }
            // CLAP wants the events of a block in order of time. The stable sort keeps changes at
            // the same frame in the order they were made, so a run with the same seed sends the
            // same list.
            std::stable_sort(events.begin(), events.end(),
                             [](const ClapEventBytes& a, const ClapEventBytes& b) { return a.time() < b.time(); });
            return events;
        };
        report("parameter-fuzz", [&] { return Outcome(runBlocks(subject, 48000.0, std::vector<std::uint32_t>(64, 256), false, fuzz)); });
    }
    report("value-text-conversions", [&] {
        Outcome outcome;
        for (const clap::ParamInfo& info : infos) {
            for (double share : {0.0, 0.25, 0.5, 0.9, 1.0}) {
                // For a range from -60 to 12 the share 0.25 gives -60 + 0.25 * 72 = -42.
                const double value = info.minValue + share * (info.maxValue - info.minValue);
                char text[256] = {}, again[256] = {};
                double back = 0.0;
                if (!params->valueToText(&probe->table(), info.id, value, text, sizeof text)) continue;
                // The texts are compared and not the values, since text rounds: 0.3333 shown as
                // "0.33" may come back as 0.33 as long as that is shown as "0.33" again. If
                // textToValue fails, again is still empty and is reported so.
                if (!params->textToValue(&probe->table(), info.id, text, &back) ||
                    !params->valueToText(&probe->table(), info.id, back, again, sizeof again) ||
                    std::strcmp(text, again) != 0)
                    outcome = std::string("\"") + info.name + "\": \"" + text + "\" reads back as \"" + again + "\"";
            }
        }
        return outcome;
    });
    report("parameter-defaults", [&] {
        Outcome outcome;
        for (const clap::ParamInfo& info : infos) {
            double value = 0.0;
            // The comparison is exact. A plug-in that keeps 0.1 as a float and names the double
            // 0.1 as its default fails here.
            if (!params->getValue(&probe->table(), info.id, &value) || value != info.defaultValue)
                outcome = std::string("\"") + info.name + "\" starts at " + std::to_string(value) + ", not at its default " +
                          std::to_string(info.defaultValue);
        }
        return outcome;
    });
    if (probe && probe->extension<clap::PluginState>(clap::kExtState)) {
        report("state-empty", [&] {
            auto instance = fresh(subject);
            return instance ? ok(!instance->loadState({}), "an empty stream was taken") : kNotCreated;
        });
        // Whether the noise is accepted does not matter, so the answer is dropped; the check fails
        // by a crash or by running out of time. One instance takes all three loads of 1 MiB, so
        // each later load meets what the earlier ones left.
        report("state-random", [&] {
            auto instance = fresh(subject);
            if (!instance) return kNotCreated;
            std::mt19937 random(5);
            for (int round = 0; round < 3; ++round) {
                std::vector<std::uint8_t> noise(1 << 20);
                for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
                instance->loadState(noise, 4096);
            }
            return Outcome();
        });
        // The second instance knows the state from the saved bytes alone, so anything the first
        // one failed to write shows up as a difference. The calls rely on running from left to
        // right and stopping at the first failure.
        report("state-reproducible", [&] {
            auto first = fresh(subject);
            auto second = fresh(subject);
            if (!first || !second) return kNotCreated;
            std::vector<std::uint8_t> saved, again;
            return ok(first->saveState(saved) && second->loadState(saved) && second->saveState(again) && saved == again,
                      "a state loaded and saved again differs");
        });
        report("state-buffered", [&] {
            auto first = fresh(subject);
            auto second = fresh(subject);
            if (!first || !second) return kNotCreated;
            std::vector<std::uint8_t> saved, buffered, again;
            // Different sizes for writing and reading keep the pieces from lining up: the first
            // write ends at byte 23, while the reads end at 17 and 34. The state saved in one go
            // is the measure for both results.
            return ok(first->saveState(saved) && first->saveState(buffered, 23) && second->loadState(buffered, 17) &&
                          second->saveState(again, 23) && buffered == saved && again == saved,
                      "a state moved 23 and 17 bytes a call differs");
        });
    } else {
        report("state", [] { return Outcome(); }, "the plug-in keeps no state");
    }
    report("transport-null", [&] { return Outcome(runBlocks(subject, 44100.0, std::vector<std::uint32_t>(8, 512), false)); });
    report("transport-fuzzed", [&] {
        std::mt19937 random(9);
        Outcome outcome;
        for (int round = 0; round < 16 && outcome.empty(); ++round) {
            // The header gives the event its size and type, with time 0. The remainders run from 0
            // to 16, so a time signature with a zero in it can occur and the plug-in has to cope
            // with it.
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
        return outcome;
    });
    // Goes through activate, process, reset, process and deactivate three times on one instance,
    // so the later rounds start from what a deactivate left behind.
    report("reset-and-reactivate", [&] {
        auto instance = fresh(subject);
        Outcome outcome = instance ? "" : kNotCreated;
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
                // Only the block after the reset is judged, as it has overwritten the output of
                // the one before.
                if (!buffers.finiteOutput(512)) outcome = "output not finite after reset";
                instance->deactivate();
            }
        }
        return outcome;
    });
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace vsthost::tool
