// The engine against its physical limit, side by side in one run on one core:
//  - the floor: a loop of nothing but the floating-point operations one
//    sample's oscillators wait on from the sample before (the modulation
//    output, both phases and the random detune carried from sample to
//    sample), which no rearrangement of the engine can make shorter;
//  - the engine: the format-free Effect's processReplacing;
//  - the module: the built shared object loaded as a host loads it, driven
//    through the dispatcher and processReplacing of its AEffect record;
//  - the LV2 plug-in's run through the host library's lilv host, at blocks of 64
//    and 512, beside the engine at the same blocks;
//  - the VST 3 plug-in's process through the host library's block call,
//    with the (empty) parameter lists hosts always pass, at the same blocks;
//  - the CLAP module's process through our CLAP host, at blocks of 64 and
//    512, beside the engine at the same blocks;
//  - the standalone program's JACK process cycle (what its callback does
//    once JACK has handed over the port buffers), at the same blocks;
//  - 64 instances of the engine one after another on the same block, with the
//    delay lines as program 1 sets them and at their longest, where each
//    instance streams through four regions of memory far apart;
//  - the construction of the module's instance (effect and editor, the
//    editor never opened), as a host's scan makes it.
// 44.1 kHz, block 512 unless said, noise input, program 1. Each figure is the
// minimum of many short windows, taken in turns so that all of them see the
// machine in the same state.
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/effect.h"
#include "engine/phase_math.h"
#include "engine/random_source.h"
#include "host/lib/clap_instance.h"
#include "host/lib/lv2_plugin.h"
#include "host/lib/vst3_host_objects.h"
#include "host/lib/vst3_plugin.h"
#include "platform/vst2/aeffect.h"
#if defined(VEXMORA_BENCH_JACK)
#include "standalone/audio_cycle.h"
#include "standalone/standalone_effect.h"
#endif

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr std::int32_t kBlock = 512;
constexpr std::int32_t kSmallBlock = 64;
constexpr std::int32_t kNoiseFrames = 1 << 16;  // long enough that the noise never repeats within a window

using Clock = std::chrono::steady_clock;

// Stereo noise, made once, read block after block.
class NoiseInput {
public:
    NoiseInput() : left(kNoiseFrames), right(kNoiseFrames)
    {
        std::uint32_t state = 22222;
        const auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return float(std::int32_t(state)) * (0.5f / 2147483648.0f);
        };
        for (std::int32_t i = 0; i < kNoiseFrames; ++i) {
            left[std::size_t(i)] = next();
            right[std::size_t(i)] = next();
        }
    }

    // The next block's channels (frames divides the noise's length).
    float* const* nextBlock(std::int32_t frames)
    {
        channels[0] = left.data() + position;
        channels[1] = right.data() + position;
        position = (position + frames) % kNoiseFrames;
        return channels;
    }

private:
    std::vector<float> left, right;
    float* channels[2] = {nullptr, nullptr};
    std::int32_t position = 0;
};

struct OutputBlock {
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    float* channels[2] = {left.data(), right.data()};
};

// The oscillators' controls, as program 1 sets them.
struct ChainControls {
    bool gating;
    bool fixedLaw;
    float mix, fixedRate, timbre, tuning3, rate3, random2;
};

// The engine's loop with everything taken out that no later sample waits on
// (follower, smoothers, delay lines, output): what remains is the chain one
// sample's modulation output, phases and detune hand to the next, operation
// for operation as the engine does it.
template <bool kGating, bool kFixedLaw>
float floorBlock(const ChainControls& c, const float* inLeft, const float* inRight, std::int32_t frames,
                 float* carried, RandomSource& random)
{
    const double rate = kSampleRate;
    float voicePhase = carried[0], modPhase = carried[1], modOutput = carried[2];
    float noiseOffset = carried[3], heldRandom = carried[4], randomOffset = carried[5];
    const float base = 30 + 7000 * c.tuning3;
    for (std::int32_t i = 0; i < frames; ++i) {
        const float s = (inLeft[i] + 1e-15f) + (inRight[i] + 1e-15f);
        if (kGating) modOutput = -modOutput;
        const float m = modOutput;
        float frequency;
        if (kFixedLaw)
            frequency = base * std::fabs(1 + 3.3333333f * s + 9 * c.fixedRate) *
                        (1 + c.mix * std::fabs(m - noiseOffset + randomOffset));
        else
            frequency = base * std::fabs(m - noiseOffset + randomOffset) * std::fabs(1 + 10 * s);
        if (!(frequency > 1e-15f)) frequency = 1e-15f;
        voicePhase = float(wrapPhase(voicePhase + frequency / rate));
        const float v = float(fastSine(float(wrapPhase(voicePhase + 2 * m * 0.15915507))));
        const float modulationFrequency = std::fabs(randomOffset + 1.1f) * (111 * c.rate3 + 0.01f);
        const float previousModulationPhase = modPhase;
        modPhase = float(wrapPhase(modPhase + modulationFrequency / rate));
        modOutput = float(fastSine(float(wrapPhase(modPhase + c.timbre * 2 * v * 0.15915507))));
        const float u = random.next() * (1.0f / 32767) * 2 - 0.5f;
        noiseOffset = 2.2f * c.mix - 1.1f >= modOutput ? 0.0f : u;
        if (modOutput - previousModulationPhase > 0 && modOutput < 1e-7f) heldRandom = u;
        randomOffset = heldRandom * 4 * c.random2;
    }
    carried[0] = voicePhase, carried[1] = modPhase, carried[2] = modOutput;
    carried[3] = noiseOffset, carried[4] = heldRandom, carried[5] = randomOffset;
    return modOutput;
}

class Floor {
public:
    explicit Floor(const Effect& effect)
    {
        const auto value = [&](std::int32_t index) { return effect.getParameter(index); };
        const auto cube = [](float v) { return float(double(v) * v * v); };
        controls = {value(kGating) != 0, value(kFix) != 0, value(kMix), value(kFix) != 0 ? value(kRate) : 0.0f,
                    value(kTimbre), cube(value(kTuning)), cube(value(kRate)),
                    float(double(value(kRandom)) * value(kRandom))};
        block = controls.gating ? (controls.fixedLaw ? &floorBlock<true, true> : &floorBlock<true, false>)
                                : (controls.fixedLaw ? &floorBlock<false, true> : &floorBlock<false, false>);
    }

    void process(float* const* inputs) { sink += block(controls, inputs[0], inputs[1], kBlock, carried, random); }

    float sink = 0.0f;

private:
    ChainControls controls{};
    float (*block)(const ChainControls&, const float*, const float*, std::int32_t, float*, RandomSource&) = nullptr;
    float carried[6] = {};
    RandomSource random;
};

// The module as a host sees it.
VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class Module {
public:
    Module()
    {
        library = dlopen(VEXMORA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "cannot load %s: %s\n", VEXMORA_MODULE_PATH, dlerror());
            return;
        }
        entry = reinterpret_cast<VstEntryProc>(dlsym(library, "VSTPluginMain"));
    }
    ~Module()
    {
        if (library) dlclose(library);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return entry != nullptr; }

    // A fresh instance, opened and running at 44.1 kHz with blocks of 512.
    AEffect* start() const
    {
        AEffect* effect = entry(benchHost);
        if (!effect || effect->magic != kEffectMagic) return nullptr;
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kSampleRate);
        effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        return effect;
    }

    static void stop(AEffect* effect)
    {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }

    // What a scan does: make the instance, ask for its name and editor
    // rectangle, close it.
    double scanMicroseconds() const
    {
        const auto begin = Clock::now();
        AEffect* effect = entry(benchHost);
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        char name[64] = {};
        effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
        ERect* rect = nullptr;
        effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    }

private:
    void* library = nullptr;
    VstEntryProc entry = nullptr;
};

// One measured thing: the best nanoseconds per frame (per instance) seen.
struct Contender {
    const char* name;
    std::function<void(float* const*)> processBlock;  // every instance, one block
    std::int32_t frames = kBlock;
    int instances = 1;
    double best = 1e300;
};

// About the same number of frames for every block size.
void measureWindow(Contender& contender, NoiseInput& noise, std::int32_t leastFrames)
{
    const int blocks = std::max(1, int(leastFrames / contender.frames));
    double spent = 0.0;
    for (int b = 0; b < blocks; ++b) {
        float* const* input = noise.nextBlock(contender.frames);
        const auto begin = Clock::now();
        contender.processBlock(input);
        spent += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
    }
    contender.best = std::min(contender.best, spent / (double(blocks) * contender.frames * contender.instances));
}

// Pinned to the core we run on now: the figures then never mix two cores'
// caches, and the scheduler cannot move us in the middle of a window.
int pinToOneCore()
{
    const int core = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0 ? core : -1;
}

std::vector<std::unique_ptr<Effect>> makeEffects(int count, float delay)
{
    std::vector<std::unique_ptr<Effect>> effects;
    for (int i = 0; i < count; ++i) {
        effects.push_back(std::make_unique<Effect>(nullptr, kSampleRate));
        if (delay >= 0.0f) effects.back()->setParameter(kDelay, delay);
        effects.back()->resume();
    }
    return effects;
}

}  // namespace

int main(int argc, char** argv)
{
    // --smoke: a window or two of each, to show that the program runs.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int rounds = smoke ? 2 : 300;
    const std::int32_t windowFrames = smoke ? 2 * kBlock : 8 * kBlock;
    const int manyInstances = smoke ? 4 : 64;

    const int core = pinToOneCore();
    NoiseInput noise;
    OutputBlock output;

    Module module;
    if (!module.loaded()) return 1;
    AEffect* moduleInstance = module.start();
    if (!moduleInstance) return 1;
    std::string lv2Error;
    const auto lv2 = vsthost::Lv2Plugin::load(VEXMORA_LV2_BUNDLE, lv2Error);
    if (!lv2) return 1;
    lv2->prepare(kSampleRate, kBlock);
    lv2->setActive(true);
    std::string vst3Error;
    const auto vst3Big = vsthost::Vst3Plugin::load(VEXMORA_VST3_BUNDLE, vst3Error);
    const auto vst3Small = vsthost::Vst3Plugin::load(VEXMORA_VST3_BUNDLE, vst3Error);
    if (!vst3Big || !vst3Small) return 1;
    vst3Big->prepare(kSampleRate, kBlock);
    vst3Small->prepare(kSampleRate, kSmallBlock);
    vst3Big->setActive(true);
    vst3Small->setActive(true);
    // Room for what a host's lists hold; none of it used.
    vsthost::ParameterChanges noChanges(16), noOutput(16);
    std::string clapError;
    const auto clapModule = vsthost::ClapModule::load(VEXMORA_CLAP_MODULE, clapError);
    if (!clapModule) return 1;
    vsthost::ClapInstance clapBig(*clapModule, clapModule->descriptor(0)->id);
    vsthost::ClapInstance clapSmall(*clapModule, clapModule->descriptor(0)->id);
    for (vsthost::ClapInstance* instance : {&clapBig, &clapSmall})
        if (!instance->ok() || !instance->activate(kSampleRate, 1, kBlock) || !instance->startProcessing()) return 1;
    const std::vector<std::uint32_t> stereo = {2};
    const std::vector<vsthost::ClapEventBytes> noEvents;

    auto one = makeEffects(1, -1.0f);
    auto oneSmall = makeEffects(1, -1.0f);
    auto many = makeEffects(manyInstances, -1.0f);
    auto manyLongest = makeEffects(manyInstances, 1.0f);
    Floor floor(*one.front());

    const auto all = [&](std::vector<std::unique_ptr<Effect>>& effects, std::int32_t frames) {
        return [&effects, &output, frames](float* const* input) {
            for (auto& effect : effects) effect->processReplacing(input, output.channels, frames);
        };
    };
    const auto lv2Run = [&](std::int32_t frames) {
        return [&lv2, &output, frames](float* const* input) {
            // No MIDI: every run hands the plug-in an empty input sequence.
            lv2->processReplacing(const_cast<float**>(input), output.channels, frames);
        };
    };
    const auto vst3Process = [&](vsthost::Vst3Plugin& plugin, std::int32_t frames) {
        return [&plugin, &output, &noChanges, &noOutput, frames](float* const* input) {
            plugin.processBlock(const_cast<float**>(input), output.channels, frames, &noChanges, &noOutput);
        };
    };
    const auto clapRun = [&](vsthost::ClapInstance& instance, std::int32_t frames) {
        return [&instance, &output, &stereo, &noEvents, frames](float* const* input) {
            instance.process(input, stereo, output.channels, stereo, std::uint32_t(frames), noEvents);
        };
    };
    Contender floorRun{"floor", [&](float* const* input) { floor.process(input); }};
    Contender engineRun{"engine", all(one, kBlock)};
    Contender moduleRun{"module", [&](float* const* input) {
                            moduleInstance->processReplacing(moduleInstance, const_cast<float**>(input),
                                                             output.channels, kBlock);
                        }};
    Contender lv2Big{"LV2 run", lv2Run(kBlock)};
    Contender engineSmall{"engine, block 64", all(oneSmall, kSmallBlock), kSmallBlock};
    Contender lv2Small{"LV2 run, block 64", lv2Run(kSmallBlock), kSmallBlock};
    Contender vst3Run{"VST 3 process", vst3Process(*vst3Big, kBlock)};
    Contender vst3RunSmall{"VST 3 process, block 64", vst3Process(*vst3Small, kSmallBlock), kSmallBlock};
    Contender clapBigRun{"CLAP process", clapRun(clapBig, kBlock)};
    Contender clapSmallRun{"CLAP process, block 64", clapRun(clapSmall, kSmallBlock), kSmallBlock};
    Contender manyRun{"engine, many", all(many, kBlock), kBlock, manyInstances};
    Contender longestRun{"engine, many, longest delay", all(manyLongest, kBlock), kBlock, manyInstances};
#if defined(VEXMORA_BENCH_JACK)
    // One effect for each block length, each past the cycles that start it.
    StandaloneEffect standaloneBig, standaloneSmall;
    AudioCycle cycleBig(standaloneBig), cycleSmall(standaloneSmall);
    for (auto [effect, cycle] : {std::pair{&standaloneBig, &cycleBig}, std::pair{&standaloneSmall, &cycleSmall}}) {
        effect->setSampleRate(float(kSampleRate));
        effect->start();
        cycle->requestStart();
        for (int i = 0; i < 2; ++i) {
            cycle->beginCycle();
            cycle->run(noise.nextBlock(kSmallBlock), output.channels, std::uint32_t(kSmallBlock));
        }
    }
    const auto jackCycle = [&](AudioCycle& cycle, std::int32_t frames) {
        return [&cycle, &output, frames](float* const* input) {
            cycle.beginCycle();
            cycle.run(input, output.channels, std::uint32_t(frames));
        };
    };
    Contender jackBig{"JACK cycle", jackCycle(cycleBig, kBlock)};
    Contender jackSmall{"JACK cycle, block 64", jackCycle(cycleSmall, kSmallBlock), kSmallBlock};
    Contender* contenders[] = {&floorRun, &engineRun, &moduleRun, &lv2Big, &clapBigRun, &jackBig, &engineSmall,
                               &lv2Small, &clapSmallRun, &jackSmall, &vst3Run, &vst3RunSmall, &manyRun, &longestRun};
#else
    Contender* contenders[] = {&floorRun,    &engineRun,   &moduleRun,    &lv2Big,  &clapBigRun, &engineSmall,
                               &lv2Small,    &clapSmallRun, &vst3Run,     &vst3RunSmall, &manyRun, &longestRun};
#endif

    // Warm up: the delay lines touched once through, the branches learnt.
    for (Contender* contender : contenders)
        measureWindow(*contender, noise, smoke ? kBlock : 200 * kBlock / contender->instances);
    for (Contender* contender : contenders) contender->best = 1e300;
    for (int round = 0; round < rounds; ++round)
        for (Contender* contender : contenders)
            measureWindow(*contender, noise, contender->instances > 1 ? windowFrames / 4 : windowFrames);

    std::vector<double> scans;
    for (int i = 0; i < (smoke ? 2 : 50); ++i) scans.push_back(module.scanMicroseconds());
    std::sort(scans.begin(), scans.end());
    Module::stop(moduleInstance);

    std::printf("pinned to core %d; 44.1 kHz, block %d unless said, noise input, program 1; best of %d windows\n",
                core, int(kBlock), rounds);
    const double base = floorRun.best;
    for (const Contender* contender : contenders) {
        char name[64];
        std::snprintf(name, sizeof name, contender->instances > 1 ? "%s (%d)" : "%s", contender->name,
                      contender->instances);
        std::printf("%-34s %7.2f ns/frame%s  %5.3f x floor\n", name, contender->best,
                    contender->instances > 1 ? " per instance" : "             ", contender->best / base);
    }
    const auto against = [](const char* what, const Contender& a, const Contender& b, const char* unit) {
        std::printf("%-34s %7.3f x %s\n", what, a.best / b.best, unit);
    };
    against("many against one", manyRun, engineRun, "one instance");
    against("many, longest delay, against one", longestRun, engineRun, "one instance");
    against("module against engine", moduleRun, engineRun, "engine");
    against("LV2 run against engine", lv2Big, engineRun, "engine");
    against("LV2 run against engine, block 64", lv2Small, engineSmall, "engine");
    against("VST 3 process against engine", vst3Run, engineRun, "engine");
    against("VST 3 process against engine, block 64", vst3RunSmall, engineSmall, "engine");
    against("CLAP process against engine", clapBigRun, engineRun, "engine");
    against("CLAP process against engine, block 64", clapSmallRun, engineSmall, "engine");
#if defined(VEXMORA_BENCH_JACK)
    against("JACK cycle against engine", jackBig, engineRun, "engine");
    against("JACK cycle against engine, block 64", jackSmall, engineSmall, "engine");
#endif
    std::printf("construction (scan: effect and editor, no open)  median %.0f us, best %.0f us\n",
                scans[scans.size() / 2], scans.front());
    return floor.sink == 12345.0f ? 2 : 0;  // keeps the floor's result alive
}
