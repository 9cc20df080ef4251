/*
 * Drives one LV2 plug-in through the host library on a single thread. The constructor loads,
 * prepares and activates it, and usable() must be true before other calls, since they go straight
 * to the plug-in. A run splits its events into MIDI, handed over as a block schedule, and other
 * atoms, sent one by one to the atom input port; what the plug-in writes comes back through the
 * port listener. State and presets pass between URIs and the plug-in's own URID numbers on the
 * way.
 */
#include "tests/support/lv2_driver.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>

namespace vsthost {

// What only a test does to the host's worker queue.
class Lv2PluginTestPeer {
public:
    // Only the count is reset or raised; the slots keep their contents. Raised to the number of
    // slots, it makes the queue look full.
    static void loseWork(Lv2Plugin& plugin) { plugin.requests.count = 0; }
    static void fillWorkQueue(Lv2Plugin& plugin) { plugin.requests.count = plugin.requests.slots.size(); }
};

}  // namespace vsthost

namespace lv2driver {

const LV2_Atom_Object* objectOf(const TimedEvent& event, std::uint32_t objectType, std::vector<std::uint64_t>& storage)
{
    if (event.type != objectType || event.body.size() < sizeof(LV2_Atom_Object_Body)) return nullptr;
    // 64-bit words give the object the 8-byte alignment atoms need. One word holds the header and
    // the body is rounded up: 20 bytes of body take 1 + 3 words. The returned pointer lasts until
    // the storage is changed or destroyed.
    storage.assign(1 + (event.body.size() + 7) / 8, 0);
    auto* header = reinterpret_cast<LV2_Atom*>(storage.data());
    *header = {static_cast<std::uint32_t>(event.body.size()), event.type};
    std::memcpy(header + 1, event.body.data(), event.body.size());
    return reinterpret_cast<const LV2_Atom_Object*>(header);
}

Lv2Driver::Lv2Driver(const std::string& bundle, double sampleRate, std::uint32_t maxFrames, bool offerWorker)
{
    std::string error;
    plugin = vsthost::Lv2Plugin::load(bundle, error);
    if (!plugin) return;
    if (offerWorker) plugin->offerWorker();
    try {
        plugin->prepare(sampleRate, static_cast<VstInt32>(maxFrames));
    } catch (const std::runtime_error&) {
        // A plug-in that cannot be prepared is dropped, so usable() reports it just like one that
        // did not load.
        plugin.reset();
        return;
    }
    plugin->setActive(true);
    for (const std::string& line : plugin->portLines()) {
        std::istringstream fields(line);
        std::uint32_t index = 0;
        std::string symbol, direction, kind;
        fields >> index >> symbol >> direction >> kind;
        // Each port line reads as index, symbol, direction and kind. The input of kind atom is
        // where runPrepared sends its events.
        if (direction == "in" && kind == "atom") eventsIn = index;
    }
    const std::uint32_t transfer = plugin->urids().map(LV2_ATOM__eventTransfer);
    // The listener keeps this pointer, so the driver must stay where it was built for as long as
    // the plug-in may call it.
    plugin->setPortListener([this, transfer](std::uint32_t, std::uint32_t size, std::uint32_t protocol,
                                             const void* buffer) {
        if (!collecting || protocol != transfer || size < sizeof(LV2_Atom)) return;
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        const auto* body = reinterpret_cast<const std::uint8_t*>(atom + 1);
        // The body is copied because the buffer belongs to the caller. Frame is 0 whatever the
        // event's time was, so tests can rely on the order of notifications but not on their
        // frames.
        notified.push_back(TimedEvent{0, atom->type, {body, body + atom->size}});
    });
}

bool Lv2Driver::hasStateInterface() const
{
    // This asks what the bundle's data declares, not the running instance.
    LilvNode* state = lilv_new_uri(plugin->world(), LV2_STATE__interface);
    const bool has = lilv_plugin_has_extension_data(plugin->plugin(), state);
    lilv_node_free(state);
    return has;
}

void Lv2Driver::loseWork() { vsthost::Lv2PluginTestPeer::loseWork(*plugin); }
void Lv2Driver::fillWorkQueue() { vsthost::Lv2PluginTestPeer::fillWorkQueue(*plugin); }

// Protocol 0 is LV2's plain float write to a control port.
void Lv2Driver::setControl(std::uint32_t port, float value) { plugin->writePort(port, sizeof value, 0, &value); }

bool Lv2Driver::applyPreset(const std::string& presetUri)
{
    LilvNode* preset = lilv_new_uri(plugin->world(), presetUri.c_str());
    lilv_world_load_resource(plugin->world(), preset);
    LilvState* values = lilv_state_new_from_world(plugin->world(), plugin->urids().mapFeature(), preset);
    lilv_node_free(preset);
    if (!values) return false;
    // lilv takes a plain function pointer, so the driver and the count travel through the user
    // pointer.
    struct Taking {
        Lv2Driver* driver;
        int taken;
    } taking{this, 0};
    lilv_state_emit_port_values(
        values,
        [](const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type) {
            auto& into = *static_cast<Taking*>(user);
            vsthost::Lv2Plugin& plugin = *into.driver->plugin;
            const std::uint32_t port = plugin.portIndex(symbol);
            // Values that are not floats, or whose symbol names no port, are passed over and not
            // counted; a preset with nothing else makes applyPreset return false.
            if (size != sizeof(float) || type != plugin.urids().map(LV2_ATOM__Float) || port == UINT32_MAX) return;
            float number;
            std::memcpy(&number, value, sizeof number);
            into.driver->setControl(port, number);
            ++into.taken;
        },
        &taking);
    lilv_state_free(values);
    return taking.taken > 0;
}

TimedEvent Lv2Driver::midi(std::uint32_t frame, std::vector<std::uint8_t> bytes)
{
    return TimedEvent{frame, plugin->urids().map(LV2_MIDI__MidiEvent), std::move(bytes)};
}

TimedEvent Lv2Driver::object(const char* typeUri, const std::function<void(LV2_Atom_Forge&)>& fill)
{
    // The object, header included, must fit in these 512 bytes. The forge keeps the header's size
    // up to date as fill writes, so the body can be copied out by atom->size afterwards.
    alignas(8) std::uint8_t buffer[512];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, plugin->urids().mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, plugin->urids().map(typeUri));
    fill(forge);
    lv2_atom_forge_pop(&forge, &frame);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
    const auto* body = reinterpret_cast<const std::uint8_t*>(atom + 1);
    return {0, atom->type, {body, body + atom->size}};
}

void Lv2Driver::setEvents(const std::vector<TimedEvent>& events)
{
    const std::uint32_t midiType = plugin->urids().map(LV2_MIDI__MidiEvent);
    std::vector<vsthost::TimedMidiEvent> midiEvents;
    preparedAtoms.clear();
    for (const TimedEvent& event : events) {
        if (event.type != midiType) {
            preparedAtoms.push_back(event);
            continue;
        }
        vsthost::TimedMidiEvent timed{event.frame, {}};
        // At most three bytes of a message are taken, enough for channel messages.
        std::copy_n(event.body.begin(), std::min<std::size_t>(event.body.size(), 3), timed.bytes.begin());
        midiEvents.push_back(timed);
    }
    preparedMidi = vsthost::MidiSchedule(std::move(midiEvents));
}

void Lv2Driver::runPrepared(const float* left, const float* right, float* outLeft, float* outRight,
                            std::uint32_t frames)
{
    for (const TimedEvent& event : preparedAtoms)
        plugin->sendEvent(eventsIn, event.frame, event.type, static_cast<std::uint32_t>(event.body.size()),
                          event.body.data());
    const auto count = static_cast<VstInt32>(frames);
    // Rewinding lets the same schedule serve every run, always as a block that starts at frame 0.
    // The atoms are sent anew each time for the same reason.
    preparedMidi.rewind();
    plugin->processEvents(preparedMidi.nextBlock(0, count));
    // The plug-in reads its inputs through what it is handed; const only here.
    float* inputs[] = {const_cast<float*>(left), const_cast<float*>(right)};
    float* outputs[] = {outLeft, outRight};
    plugin->processReplacing(inputs, outputs, count);
}

void Lv2Driver::run(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames,
                    const std::vector<TimedEvent>& events)
{
    setEvents(events);
    // Only run() collects: appending to notified allocates, which runPrepared alone must not do.
    notified.clear();
    collecting = true;
    runPrepared(left, right, outLeft, outRight, frames);
    collecting = false;
}

bool Lv2Driver::save(StateValues& values)
{
    std::vector<vsthost::Lv2StateValue> saved;
    std::string error;
    if (!plugin->saveState(saved, error)) return false;
    // Cleared only after the plug-in has saved, so a refusal leaves the caller's values as they
    // were.
    values.clear();
    for (vsthost::Lv2StateValue& value : saved)
        values[value.key] = StateValue{plugin->urids().map(value.type.c_str()), value.flags, std::move(value.bytes)};
    return true;
}

bool Lv2Driver::restore(const StateValues& values)
{
    std::vector<vsthost::Lv2StateValue> given;
    for (const auto& [key, value] : values) {
        // The host library wants types as URIs. A number that was never mapped has none and is
        // passed as an empty type.
        const char* type = plugin->urids().unmap(value.type);
        given.push_back({key, type ? type : "", value.flags, value.bytes});
    }
    std::string error;
    return plugin->restoreState(given, error);
}

}  // namespace lv2driver
