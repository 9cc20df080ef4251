// A tiny VST 2 effect built on the binary interface alone, for testing the
// host. It writes known texts, reports every parameter change back through
// audioMasterAutomate and makes its audio show what the host handed it:
// output 0 is input 0 times the gain, output 1 is input 1 plus, at each MIDI
// event's deltaFrames, the event's third byte / 128.
//
// Its vendor-specific call passes the host a callback of the caller's
// choosing (index = host opcode), so a test can see the host's answers.
//
// Variants, chosen at compile time: TEST_PLUGIN_BAD_MAGIC returns a record
// without the magic, TEST_PLUGIN_MAIN_ONLY exports only "main",
// TEST_PLUGIN_NO_ENTRY exports no entry point at all.
#include <cstdio>
#include <cstring>

#include "platform/vst2/aeffect.h"

namespace {

// Creates an effect record whose callbacks find their state through the record's object pointer.
// The host queries and configures it through dispatcher() and hands over events, which wait as
// markers until the next render() adds them to output 1 and clears the list. process() adds to the
// outputs and processReplacing() overwrites them, both through render(). Marker frames count from
// the start of a block, so events have to arrive before the block they belong to. effClose frees
// the effect, and the record must not be used after that.
constexpr VstInt32 kPrograms = 3;
constexpr VstInt32 kMaxMarkers = 64;

struct Marker {
    VstInt32 frame;
    float height;
};

struct TestEffect {
    // The record handed to the host is part of this object, so it lives exactly as long as the
    // state around it.
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float parameters[2] = {0.5f, 0.0f};
    VstInt32 program = 0;
    Marker markers[kMaxMarkers]{};
    VstInt32 markerCount = 0;
};

TestEffect& self(AEffect* effect) { return *static_cast<TestEffect*>(effect->object); }

// Copies at most limit - 1 characters and a terminator.
VstIntPtr writeText(void* ptr, const char* text, std::size_t limit)
{
    char* out = static_cast<char*>(ptr);
    std::size_t i = 0;
    // With a limit of 8, i stops at 7 at the latest, and out[7] takes the terminator.
    for (; i + 1 < limit && text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
    return 1;
}

VstIntPtr VSTCALLBACK dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    TestEffect& test = self(effect);
    char text[32];
    switch (opcode) {
    case effClose: delete &test; return 0;
    case effGetEffectName: return writeText(ptr, "Test Effect", kVstMaxEffectNameLen);
    case effGetVendorString: return writeText(ptr, "Vexmora Tests", kVstMaxVendorStrLen);
    case effGetProductString: return writeText(ptr, "Host Probe", kVstMaxProductStrLen);
    case effGetVendorVersion: return 42;
    case effGetVstVersion: return 2400;
    // Program 2 says it rings on for 3000 frames; the others say nothing.
    case effGetTailSize: return test.program == 2 ? 3000 : 0;
    case effGetParamName: return writeText(ptr, index == 0 ? "Gain" : "Marker ", kVstMaxParamStrLen);
    case effGetParamLabel: return writeText(ptr, index == 0 ? "x" : "", kVstMaxParamStrLen);
    case effGetParamDisplay:
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(test.parameters[index & 1]));
        return writeText(ptr, text, kVstMaxParamStrLen);
    case effSetProgram: test.program = static_cast<VstInt32>(value); return 0;
    case effGetProgram: return test.program;
    case effGetProgramName: index = test.program; [[fallthrough]];
    case effGetProgramNameIndexed:
        if (index < 0 || index >= kPrograms) return 0;
        std::snprintf(text, sizeof text, "Program %d", static_cast<int>(index));
        return writeText(ptr, text, kVstMaxProgNameLen);
    case effCanDo: return std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : -1;
    case effGetOutputProperties: {
        if (index < 0 || index > 1) return 0;
        auto* pin = static_cast<VstPinProperties*>(ptr);
        std::snprintf(pin->label, sizeof pin->label, "Out %d", static_cast<int>(index + 1));
        pin->flags = kVstPinIsActive | kVstPinIsStereo;
        return 1;
    }
    case effGetChunk:
        *static_cast<void**>(ptr) = test.parameters;
        return index == 1 ? sizeof(float) : sizeof test.parameters;
    case effSetChunk:
        std::memcpy(test.parameters, ptr,
                    static_cast<std::size_t>(value) < sizeof test.parameters ? static_cast<std::size_t>(value)
                                                                             : sizeof test.parameters);
        return 1;
    case effProcessEvents: {
        const auto* events = static_cast<const VstEvents*>(ptr);
        for (VstInt32 i = 0; i < events->numEvents && test.markerCount < kMaxMarkers; ++i) {
            if (events->events[i]->type != kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            test.markers[test.markerCount++] = {midi->deltaFrames,
                                                static_cast<unsigned char>(midi->midiData[2]) / 128.0f};
        }
        return 1;
    }
    case effVendorSpecific: return test.host(effect, index, 0, value, ptr, 0.0f);
    default: return 0;
    }
}

void VSTCALLBACK setParameter(AEffect* effect, VstInt32 index, float value)
{
    TestEffect& test = self(effect);
    // The mask keeps the access inside the two floats: index 12, for example, lands on parameter
    // 0.
    test.parameters[index & 1] = value;
    test.host(effect, audioMasterAutomate, index, 0, nullptr, value);
}

float VSTCALLBACK getParameter(AEffect* effect, VstInt32 index) { return self(effect).parameters[index & 1]; }

void render(AEffect* effect, float** inputs, float** outputs, VstInt32 frames, bool accumulate)
{
    TestEffect& test = self(effect);
    for (VstInt32 i = 0; i < frames; ++i) {
        // Both inputs are read before either output is written, so inputs and outputs may share
        // their buffers.
        const float left = inputs[0][i] * test.parameters[0];
        const float right = inputs[1][i];
        outputs[0][i] = accumulate ? outputs[0][i] + left : left;
        outputs[1][i] = accumulate ? outputs[1][i] + right : right;
    }
    // Added after the copying loop, which would overwrite them when replacing. A marker at or past
    // the end of the block is dropped, not carried over, because the list is emptied below.
    for (VstInt32 m = 0; m < test.markerCount; ++m)
        if (test.markers[m].frame < frames) outputs[1][test.markers[m].frame] += test.markers[m].height;
    test.markerCount = 0;
}

void VSTCALLBACK process(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    render(effect, inputs, outputs, frames, true);
}

void VSTCALLBACK processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    render(effect, inputs, outputs, frames, false);
}

AEffect* createEffect(audioMasterCallback host)
{
    // No effect exists yet, so the host has to answer these first calls with a null effect; a
    // version of 0 stops the load before anything is allocated.
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    char question[] = "sendVstEvents";
    host(nullptr, audioMasterCanDo, 0, 0, question, 0.0f);
    auto* test = new TestEffect;
    test->host = host;
    AEffect& effect = test->effect;
#if defined(TEST_PLUGIN_BAD_MAGIC)
    effect.magic = fourCharCode('V', 's', 't', 'Q');
#else
    effect.magic = kEffectMagic;
#endif
    effect.dispatcher = dispatcher;
    effect.process = process;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.processReplacing = processReplacing;
    effect.numPrograms = kPrograms;
    effect.numParams = 2;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing;
    effect.ioRatio = 1.0f;
    // self() depends on this pointer, so it must be set before the host makes its first call.
    effect.object = test;
    effect.uniqueID = fourCharCode('t', 'H', 's', 't');
    effect.version = 7;
    return &effect;
}

}  // namespace

#if defined(TEST_PLUGIN_MAIN_ONLY)
// C++ does not allow an ordinary function called main with this signature, so the label gives the
// exported symbol that name instead. It has to stand on a declaration ahead of the definition.
extern "C" __attribute__((visibility("default"))) AEffect* testPluginMain(audioMasterCallback host) asm("main");
extern "C" AEffect* testPluginMain(audioMasterCallback host) { return createEffect(host); }
#elif !defined(TEST_PLUGIN_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return createEffect(host);
}
#else
// Something exported, so the module is a plausible library without an entry point.
extern "C" __attribute__((visibility("default"))) int testPluginNothing() { return createEffect(nullptr) != nullptr; }
#endif
