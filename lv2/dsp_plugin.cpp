// The LV2 plug-in: the effect behind LV2's ports, its input sequence and its
// state interface. Thread classes as LV2 names them:
//  - instantiation: instantiate, activate, deactivate, cleanup and restore,
//    never beside any other call on the instance;
//  - audio: connect_port and run;
//  - save: its own class, which may run beside run (the effect hands out one
//    steady copy of its image);
//  - work: the host's worker thread, which may run beside run (the menu
//    commands' file work, see CommandRunner); work_response is audio.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include "effect/effect.h"
#include "lv2/atom_midi_list.h"
#include "lv2/bundle_layout.h"
#include "lv2/command_runner.h"
#include "lv2/control_port_follower.h"
#include "lv2/factory_defaults.h"
#include "lv2/message_atoms.h"
#include "lv2/ui_messages.h"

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

// What the effect reports, kept until the end of the run: the host learns
// of state changes, the editor (through the notify port) of the values the
// effect changed by itself, the program, the learn table and the
// programs-menu texts. A value taken from a control port is not news: the
// host tells the editor of its ports. The effect tells it from run (audio)
// and from instantiate and restore (instantiation), which never overlap, and
// never from save.
class EffectNews final : public EffectHost, public EditorListener {
public:
    // EffectHost: the DSP has no editor in its process, so nothing is
    // automated from here; the editor's changes arrive as port values.
    void automate(std::int32_t, float) override {}
    void beginEdit(std::int32_t) override {}
    void endEdit(std::int32_t) override {}
    void updateDisplay() override {}

    // The editor's own indices (13 and up) it acts on itself, before it sends them.
    void setParameter(std::int32_t index, float) override
    {
        if (!isParameterIndex(index) || takingPorts) return;
        changedValues |= 1u << index;
        editorNews = true;
    }
    // Learns, renames and program changes change the state the host keeps.
    void showCurrentProgram() override { stateChanged = editorNews = true; }
    void setProgramEntry(std::int32_t index, const char* text) override
    {
        if (!isProgramIndex(index)) return;
        std::snprintf(entries[index].text, sizeof entries[index].text, "%s", text);
        entries[index].pending = true;
        anyEntryPending = true;
        stateChanged = true;
    }
    void refreshLearnViews() override { stateChanged = editorNews = true; }
    // A menu command's question belongs in the editor's process, which asks
    // it before it sends the command; one arriving here as a plain index 15
    // has no one to ask, and is dropped.
    void deferCommand(float) override {}

    // The editor opened: everything again.
    void requestAll()
    {
        editorNews = true;
        changedValues = kAllValues;
        for (Entry& entry : entries) entry.pending = true;
        anyEntryPending = true;
    }
    // Nothing to tell: the effect was just made, and an editor asks when it opens.
    void settle()
    {
        stateChanged = editorNews = false;
        changedValues = 0;
        for (Entry& entry : entries) entry.pending = false;
        anyEntryPending = false;
    }
    // The host restored the state itself: nothing to tell it, all to tell the editor.
    void restored()
    {
        requestAll();
        stateChanged = false;
    }

    struct Entry {
        char text[kNameTextSize + 16];
        bool pending;
    };
    static constexpr std::int32_t kAllValues = (1 << kNumParameters) - 1;

    bool stateChanged = false;
    bool editorNews = false;
    bool anyEntryPending = false;  // some entry's pending is set
    bool takingPorts = false;      // the values set now come from the control ports
    std::int32_t changedValues = 0;  // bit i: the effect changed parameter i by itself
    Entry entries[kNumPrograms] = {};
};

class Plugin {
public:
    Plugin(double rate, const LV2_URID_Map& map, const LV2_Worker_Schedule* schedule)
        : urids(map), messages(map), effect(&news, static_cast<float>(rate)), commands(effect, schedule),
          follower(factoryDefaults()), midi(urids.midiEvent)
    {
        lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
        effect.setEditorListener(&news);
        news.settle();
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
        news.takingPorts = true;
        follower.follow(controls, [&](std::uint32_t port, float value) {
            effect.setParameter(static_cast<std::int32_t>(port), value);
        });
        news.takingPorts = false;
        commands.advance(frames);
        takeEditorMessages();
        midi.reset(events);
        effect.processEvents(&midi);
        const auto count = static_cast<std::int32_t>(frames);
        effect.processReplacing(inputs, outputs, count);
        midi.reset(nullptr);
        writeNotifications();
    }

    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                           std::uint32_t size, const void* data)
    {
        return commands.work(respond, handle, size, data);
    }
    LV2_Worker_Status workResponse(std::uint32_t size, const void* data) { return commands.respond(size, data); }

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
        news.restored();
        return LV2_STATE_SUCCESS;
    }

private:
    // The editor's messages act at the start of the block. Each is checked
    // against its size and its values against what they may be: a message
    // is the UI's to write, and so anyone's who can write to the port.
    void takeEditorMessages()
    {
        if (!events) return;
        const auto* end = reinterpret_cast<const std::uint8_t*>(&events->body) + events->atom.size;
        LV2_ATOM_SEQUENCE_FOREACH (events, event) {
            const auto* bodyEnd = reinterpret_cast<const std::uint8_t*>(&event->body + 1);
            if (bodyEnd > end || event->body.size > std::size_t(end - bodyEnd)) return;
            if (const LV2_Atom_Object* object = objectOf(&event->body, messages.atomObject)) takeEditorMessage(*object);
        }
    }

    void takeEditorMessage(const LV2_Atom_Object& object)
    {
        const LV2_URID keys[] = {messages.index, messages.value, messages.userBank};
        const LV2_Atom* found[std::size(keys)];
        propertiesOf(object, keys, found);
        const std::optional<std::int32_t> index = intOf(found[0], messages.atomInt);
        const std::optional<float> value = floatOf(found[1], messages.atomFloat);
        const LV2_URID type = object.body.otype;
        if (type == messages.update) {
            news.requestAll();
        } else if (type == messages.program && index && isProgramIndex(*index)) {
            effect.setProgram(*index);
        } else if (type == messages.control && index && value && isControlMessageIndex(*index)) {
            effect.setParameter(*index, *value);
        } else if (type == messages.command && value) {
            commands.take(*value, boolOf(found[2], messages.atomBool));
        }
    }

    // Room a message needs at most, so that none is cut off half-written.
    static constexpr std::uint32_t kMessageRoom = 512;
    bool roomForMessage() const { return forge.size - forge.offset >= kMessageRoom; }

    void writeNotifications()
    {
        if (!notify) return;
        const std::uint32_t capacity = notify->atom.size;
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(notify), capacity);
        LV2_Atom_Forge_Frame sequenceFrame;
        if (!lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0)) return;
        LV2_Atom_Forge_Frame frame;
        if (news.stateChanged && roomForMessage()) {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &frame, 0, urids.stateChanged);
            lv2_atom_forge_pop(&forge, &frame);
            news.stateChanged = false;
        }
        if (news.editorNews && roomForMessage()) {
            writeEditorNews();
            news.editorNews = false;
            news.changedValues = 0;
        }
        for (CommandMessages& outbox = commands.outbox(); !outbox.empty() && roomForMessage(); outbox.pop()) {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &frame, 0, messages.message);
            lv2_atom_forge_key(&forge, messages.text);
            lv2_atom_forge_string(&forge, outbox.text(), static_cast<std::uint32_t>(std::strlen(outbox.text())));
            lv2_atom_forge_key(&forge, messages.caption);
            lv2_atom_forge_string(&forge, outbox.caption(),
                                  static_cast<std::uint32_t>(std::strlen(outbox.caption())));
            lv2_atom_forge_pop(&forge, &frame);
        }
        if (news.anyEntryPending) writeProgramEntries();
        lv2_atom_forge_pop(&forge, &sequenceFrame);
    }

    // The programs-menu texts go out as room allows; what does not fit goes
    // with later blocks. Most blocks have none to send and never come here.
    void writeProgramEntries()
    {
        LV2_Atom_Forge_Frame frame;
        std::int32_t index = 0;
        for (; index < kNumPrograms && roomForMessage(); ++index) {
            EffectNews::Entry& entry = news.entries[index];
            if (!entry.pending) continue;
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &frame, 0, messages.entry);
            lv2_atom_forge_key(&forge, messages.index);
            lv2_atom_forge_int(&forge, index);
            lv2_atom_forge_key(&forge, messages.text);
            lv2_atom_forge_string(&forge, entry.text, static_cast<std::uint32_t>(std::strlen(entry.text)));
            lv2_atom_forge_pop(&forge, &frame);
            entry.pending = false;
        }
        if (index == kNumPrograms) news.anyEntryPending = false;
    }

    void writeEditorNews()
    {
        float values[kNumParameters];
        std::int32_t learned[kNumParameters];
        std::int32_t stale = 0;
        for (std::int32_t i = 0; i < kNumParameters; ++i) {
            values[i] = effect.getParameter(i);
            learned[i] = loadRelaxed(effect.bankImage().parameters[i].midiCc);
            const float* port = controls[i];
            if (port && std::bit_cast<std::uint32_t>(*port) != std::bit_cast<std::uint32_t>(values[i]))
                stale |= 1 << i;
        }
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &frame, 0, messages.news);
        lv2_atom_forge_key(&forge, messages.programKey);
        lv2_atom_forge_int(&forge, effect.getProgram());
        lv2_atom_forge_key(&forge, messages.values);
        lv2_atom_forge_vector(&forge, sizeof(float), messages.atomFloat, kNumParameters, values);
        lv2_atom_forge_key(&forge, messages.changed);
        lv2_atom_forge_int(&forge, news.changedValues);
        lv2_atom_forge_key(&forge, messages.stale);
        lv2_atom_forge_int(&forge, stale);
        lv2_atom_forge_key(&forge, messages.learned);
        lv2_atom_forge_vector(&forge, sizeof(std::int32_t), messages.atomInt, kNumParameters, learned);
        lv2_atom_forge_key(&forge, messages.pending);
        lv2_atom_forge_int(&forge, effect.pendingLearnTarget());
        lv2_atom_forge_key(&forge, messages.rate);
        lv2_atom_forge_float(&forge, effect.getSampleRate());
        lv2_atom_forge_pop(&forge, &frame);
    }

    Urids urids;
    MessageUrids messages;
    EffectNews news;
    Effect effect;
    CommandRunner commands;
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
    const LV2_Worker_Schedule* schedule = nullptr;
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature) {
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0) map = static_cast<const LV2_URID_Map*>((*feature)->data);
        if (std::strcmp((*feature)->URI, LV2_WORKER__schedule) == 0)
            schedule = static_cast<const LV2_Worker_Schedule*>((*feature)->data);
    }
    // The engine's coefficients come from the rate, as a float: one that is
    // not finite and above zero would make every sample a NaN for good.
    const auto effectRate = static_cast<float>(rate);
    if (!map || !(effectRate > 0.0f && std::isfinite(effectRate))) return nullptr;
    std::unique_ptr<Plugin> plugin(new (std::nothrow) Plugin(rate, *map, schedule));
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

LV2_Worker_Status work(LV2_Handle instance, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                       std::uint32_t size, const void* data)
{
    return self(instance)->work(respond, handle, size, data);
}

LV2_Worker_Status workResponse(LV2_Handle instance, std::uint32_t size, const void* data)
{
    return self(instance)->workResponse(size, data);
}

const void* extensionData(const char* uri)
{
    static const LV2_State_Interface kState = {save, restore};
    static const LV2_Worker_Interface kWorker = {work, workResponse, nullptr};
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &kState;
    if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &kWorker;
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
