// The host library's LV2 host as the LV2 tests drive it: the plug-in of a
// bundle, prepared and switched on; a control input set by its port index
// as a UI writes it; a preset's port values by its URI, as hosts apply a
// port-only preset; events at frame offsets (MIDI in the block's list, any
// other atom sent at its frame); what the plug-in wrote on its event output;
// the state by key URI; the worker's turns, and a worker that lost its
// requests or has no room; and, for a real-time proof of the plug-in's run,
// runs over events set once that allocate nothing on the host's side. One
// thread, as a test uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lv2/atom/forge.h>

#include "host/lib/lv2_plugin.h"
#include "host/lib/midi_schedule.h"

namespace lv2driver {

struct TimedEvent {
    std::uint32_t frame = 0;
    std::uint32_t type = 0;  // URID of the atom type
    std::vector<std::uint8_t> body;
};

// One value of a state, its type mapped.
struct StateValue {
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::vector<std::uint8_t> bytes;
};
using StateValues = std::map<std::string, StateValue>;  // by key URI

// An event's atom object again, header first, for lv2_atom_object_get; null
// unless the event is an object. The storage holds it.
const LV2_Atom_Object* objectOf(const TimedEvent& event, std::uint32_t objectType, std::vector<std::uint64_t>& storage);

class Lv2Driver {
public:
    // With offerWorker, the plug-in gets worker:schedule.
    Lv2Driver(const std::string& bundle, double sampleRate, std::uint32_t maxFrames, bool offerWorker = false);

    // False when the bundle's plug-in did not load or instantiate.
    bool usable() const { return plugin != nullptr; }
    bool hasStateInterface() const;
    vsthost::Lv2UridMap& urids() { return plugin->urids(); }
    // The host library's host itself, for what a host does between runs
    // (setParameter, the worker's halves).
    vsthost::Lv2Plugin& host() { return *plugin; }

    void setControl(std::uint32_t port, float value);
    // False when the preset holds no port values.
    bool applyPreset(const std::string& presetUri);

    void run(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames,
             const std::vector<TimedEvent>& events = {});
    // The same in two steps: the events once, then runs that hand the plug-in
    // those events again each time, allocate nothing and collect nothing.
    void setEvents(const std::vector<TimedEvent>& events);
    void runPrepared(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames);
    // What the last run wrote to the event output.
    const std::vector<TimedEvent>& notifications() const { return notified; }
    TimedEvent midi(std::uint32_t frame, std::vector<std::uint8_t> bytes);
    // An atom object of type URI, its properties written by fill.
    TimedEvent object(const char* typeUri, const std::function<void(LV2_Atom_Forge&)>& fill);

    // The worker's turn, between runs.
    void work() { plugin->work(); }
    // A host that lost what was scheduled: the requests go unanswered.
    void loseWork();
    // A host whose worker queue has no room left (other plug-ins filled it).
    void fillWorkQueue();

    // The state interface; false where the plug-in refuses.
    bool save(StateValues& values);
    bool restore(const StateValues& values);

private:
    std::unique_ptr<vsthost::Lv2Plugin> plugin;
    std::uint32_t eventsIn = 0;
    vsthost::MidiSchedule preparedMidi;
    std::vector<TimedEvent> preparedAtoms;
    bool collecting = false;  // what the plug-in writes goes into notified
    std::vector<TimedEvent> notified;
};

}  // namespace lv2driver
