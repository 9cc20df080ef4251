// The LV2 plug-in: the effect behind LV2's ports, its input sequence and its
// state interface. Thread classes as LV2 names them:
//  - instantiation: instantiate, activate, deactivate, cleanup and restore,
//    never beside any other call on the instance;
//  - audio: connect_port and run;
//  - save: its own class, which may run beside run (the effect hands out one
//    steady copy of its image).
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "effect/effect.h"
#include "lv2/atom_midi_list.h"
#include "lv2/bundle_layout.h"
#include "lv2/control_port_follower.h"
#include "lv2/factory_defaults.h"

namespace lv2bundle {
namespace {

static_assert(kControlPortCount == kNumParameters);

struct Urids {
    explicit Urids(const LV2_URID_Map& map)
        : midiEvent(map.map(map.handle, LV2_MIDI__MidiEvent)),
          atomChunk(map.map(map.handle, LV2_ATOM__Chunk)),
          atomInt(map.map(map.handle, LV2_ATOM__Int)),
          stateChanged(map.map(map.handle, LV2_STATE__StateChanged)),
          bankKey(map.map(map.handle, kStateBankKey)),
          programKey(map.map(map.handle, kStateProgramKey))
    {
    }
    LV2_URID midiEvent;
    LV2_URID atomChunk;
    LV2_URID atomInt;
    LV2_URID stateChanged;
    LV2_URID bankKey;
    LV2_URID programKey;
};

// What the effect reports, kept as flags until the end of the run that
// caused it (or the next run, for changes made by restore or save).
class EffectNews final : public EffectHost, public EditorListener {
public:
    // EffectHost: the DSP has no editor of its own, so nothing is automated here.
    void automate(std::int32_t, float) override {}
    void beginEdit(std::int32_t) override {}
    void endEdit(std::int32_t) override {}
    void updateDisplay() override {}

    // EditorListener: learns, renames and program changes change the state
    // the host keeps.
    void setParameter(std::int32_t, float) override {}
    void showCurrentProgram() override { mark(); }
    void setProgramEntry(std::int32_t, const char*) override { mark(); }
    void refreshLearnViews() override { mark(); }
    void deferCommand(float) override {}

    bool takeStateChanged() { return stateChanged.exchange(false, std::memory_order_relaxed); }
    void forget() { stateChanged.store(false, std::memory_order_relaxed); }

private:
    void mark() { stateChanged.store(true, std::memory_order_relaxed); }
    std::atomic<bool> stateChanged{false};
};

class Plugin {
public:
    Plugin(double rate, const LV2_URID_Map& map)
        : urids(map), effect(&news, static_cast<float>(rate)), follower(factoryDefaults()), midi(urids.midiEvent)
    {
        lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
        effect.setEditorListener(&news);
        news.forget();
    }

    bool usable() const { return effect.usable(); }

    void connect(std::uint32_t port, void* data)
    {
        if (port < kControlPortCount) {
            controls[port] = static_cast<const float*>(data);
            return;
        }
        switch (port) {
        case kAudioInLeft: inputs[0] = static_cast<const float*>(data); break;
        case kAudioInRight: inputs[1] = static_cast<const float*>(data); break;
        case kAudioOutLeft: outputs[0] = static_cast<float*>(data); break;
        case kAudioOutRight: outputs[1] = static_cast<float*>(data); break;
        case kEventsIn: events = static_cast<const LV2_Atom_Sequence*>(data); break;
        case kNotifyOut: notify = static_cast<LV2_Atom_Sequence*>(data); break;
        default: break;
        }
    }

    void activate() { effect.resume(); }
    void deactivate() { effect.suspend(); }

    void run(std::uint32_t frames)
    {
        if (!inputs[0] || !inputs[1] || !outputs[0] || !outputs[1]) return;
        follower.follow(controls, [&](std::uint32_t port, float value) {
            effect.setParameter(static_cast<std::int32_t>(port), value);
        });
        midi.reset(events);
        effect.processEvents(&midi);
        const auto count = static_cast<std::int32_t>(frames);
        effect.processReplacing(inputs, outputs, count);
        midi.reset(nullptr);
        writeNotifications();
    }

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle)
    {
        void* bank = nullptr;
        const std::int32_t size = effect.getChunk(&bank, false);
        const std::int32_t program = effect.getProgram();
        const std::uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        const LV2_State_Status status = store(handle, urids.bankKey, bank, static_cast<std::size_t>(size),
                                              urids.atomChunk, flags);
        if (status != LV2_STATE_SUCCESS) return status;
        return store(handle, urids.programKey, &program, sizeof program, urids.atomInt, flags);
    }

    // Every value handed back is checked before any is applied; a key the
    // host does not hand back leaves its part as it is.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
    {
        std::size_t bankSize = 0;
        std::uint32_t bankType = 0;
        std::uint32_t flags = 0;
        const void* bank = retrieve(handle, urids.bankKey, &bankSize, &bankType, &flags);
        std::size_t programSize = 0;
        std::uint32_t programType = 0;
        const void* programValue = retrieve(handle, urids.programKey, &programSize, &programType, &flags);

        if (bank && bankType != urids.atomChunk) return LV2_STATE_ERR_BAD_TYPE;
        if (bank && bankSize != kBankImageSize) return LV2_STATE_ERR_UNKNOWN;
        std::int32_t program = 0;
        if (programValue) {
            if (programType != urids.atomInt) return LV2_STATE_ERR_BAD_TYPE;
            if (programSize != sizeof program) return LV2_STATE_ERR_UNKNOWN;
            std::memcpy(&program, programValue, sizeof program);
            if (!isProgramIndex(program)) return LV2_STATE_ERR_UNKNOWN;
        }
        if (!bank && !programValue) return LV2_STATE_SUCCESS;

        if (bank) effect.setChunk(bank, static_cast<std::int32_t>(bankSize), false);
        if (programValue) effect.setProgram(program);
        // The host writes its own port values next; they are what the
        // restored state already holds, or staler.
        follower.adoptNext();
        news.forget();
        return LV2_STATE_SUCCESS;
    }

private:
    void writeNotifications()
    {
        if (!notify) return;
        const std::uint32_t capacity = notify->atom.size;
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(notify), capacity);
        LV2_Atom_Forge_Frame sequenceFrame;
        if (!lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0)) return;
        if (news.takeStateChanged() && lv2_atom_forge_frame_time(&forge, 0)) {
            LV2_Atom_Forge_Frame objectFrame;
            if (lv2_atom_forge_object(&forge, &objectFrame, 0, urids.stateChanged))
                lv2_atom_forge_pop(&forge, &objectFrame);
        }
        lv2_atom_forge_pop(&forge, &sequenceFrame);
    }

    Urids urids;
    EffectNews news;
    Effect effect;
    ControlPortFollower follower;
    AtomMidiList midi;
    LV2_Atom_Forge forge{};
    const float* controls[kControlPortCount] = {};
    const float* inputs[2] = {};
    float* outputs[2] = {};
    const LV2_Atom_Sequence* events = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
};

Plugin* self(LV2_Handle instance) { return static_cast<Plugin*>(instance); }

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    const LV2_URID_Map* map = nullptr;
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0) map = static_cast<const LV2_URID_Map*>((*feature)->data);
    if (!map) return nullptr;
    std::unique_ptr<Plugin> plugin(new (std::nothrow) Plugin(rate, *map));
    if (!plugin || !plugin->usable()) return nullptr;
    return plugin.release();
}

void connectPort(LV2_Handle instance, std::uint32_t port, void* data) { self(instance)->connect(port, data); }
void activate(LV2_Handle instance) { self(instance)->activate(); }
void run(LV2_Handle instance, std::uint32_t frames) { self(instance)->run(frames); }
void deactivate(LV2_Handle instance) { self(instance)->deactivate(); }
void cleanup(LV2_Handle instance) { delete self(instance); }

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t,
                      const LV2_Feature* const*)
{
    return self(instance)->save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         std::uint32_t, const LV2_Feature* const*)
{
    return self(instance)->restore(retrieve, handle);
}

const void* extensionData(const char* uri)
{
    static const LV2_State_Interface kState = {save, restore};
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &kState;
    return nullptr;
}

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate, run,
                                    deactivate,  cleanup,     extensionData};

}  // namespace
}  // namespace lv2bundle

// Discovery: the one plug-in of this binary.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
    return index == 0 ? &lv2bundle::kDescriptor : nullptr;
}
