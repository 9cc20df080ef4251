// A small LV2 host for the tests, on lilv: it loads one bundle, instantiates
// its plug-in with a URID map, feeds the ports block by block with MIDI at
// frame offsets, collects what the plug-in writes on its notify port, applies
// presets and drives the state interface directly, so a test can hand it
// exact, missing or damaged values. It may offer a worker (worker:schedule)
// whose turns the test takes. One thread, as a test uses it.
//
// The other LV2 tests drive the host library's host (lv2_driver.h); this one
// stays for the real-time proof of run, which hands one input sequence (any
// atom at any frame) to every run and takes the worker's two halves apart.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>
#include <lv2/urid/urid.h>

#include "tests/support/lv2_driver.h"

namespace lv2test {

// The events and state values of the host library's driver, so that what
// the two hand over is one kind.
using lv2driver::objectOf;
using lv2driver::StateValue;
using lv2driver::StateValues;
using lv2driver::TimedEvent;

// A URID map of the host's own; URIs map in the order first asked.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    std::uint32_t map(const std::string& uri);
    std::string unmap(std::uint32_t id) const;
    LV2_URID_Map* mapFeature() { return &mapHandle; }
    LV2_URID_Unmap* unmapFeature() { return &unmapHandle; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapHandle;
    LV2_URID_Unmap unmapHandle;
};

class Lv2TestHost {
public:
    // Loads the bundle folder and instantiates the plug-in of the given URI;
    // with offerWorker, the plug-in gets worker:schedule.
    Lv2TestHost(const std::string& bundle, const char* pluginUri, double sampleRate, std::uint32_t maxFrames,
                bool offerWorker = false);
    ~Lv2TestHost();
    Lv2TestHost(const Lv2TestHost&) = delete;
    Lv2TestHost& operator=(const Lv2TestHost&) = delete;

    // False when the plug-in was not found or did not instantiate.
    bool usable() const { return instance != nullptr; }
    UridMap& urids() { return map; }
    const LilvPlugin* plugin() const { return found; }
    LilvWorld* world() const { return lilvWorld; }

    // What the host presents on a control input port (by port index); starts
    // at the port's lv2:default.
    float& control(std::uint32_t port) { return portValues.at(port); }
    // Sets the control values a preset holds (by its URI); false if it has none.
    bool applyPreset(const std::string& presetUri);

    // One run of `frames` frames (at most maxFrames) over the given channels,
    // with the events in the input sequence. Outputs may alias inputs.
    void run(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames,
             const std::vector<TimedEvent>& events = {});
    // The same in two steps, for a test that watches the plug-in's run alone:
    // the input sequence once, then runs that allocate nothing on the host's
    // side (and collect no notifications).
    void setEvents(const std::vector<TimedEvent>& events);
    void runOnly(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames);
    // The events the last run wrote to the notify port.
    const std::vector<TimedEvent>& notifications() const { return notified; }
    // A MIDI event of up to three bytes at a frame.
    TimedEvent midi(std::uint32_t frame, std::vector<std::uint8_t> bytes);
    // An atom object of type URI at frame 0, its properties written by fill.
    TimedEvent object(const char* typeUri, const std::function<void(LV2_Atom_Forge&)>& fill);

    // The worker's turn, as a host's worker thread takes it: every request
    // scheduled since the last turn, its responses kept.
    void doWork();
    // The responses handed back, as a host does between runs; allocates nothing.
    void deliverResponses();
    void work()
    {
        doWork();
        deliverResponses();
    }
    // A host that lost what was scheduled: the requests go unanswered.
    void loseWork() { requests.count = 0; }
    // A host whose worker queue has no room left (other plug-ins filled it).
    void fillWorkQueue() { requests.count = requests.slots.size(); }

    // The state interface, called directly.
    bool hasStateInterface() const { return state != nullptr; }
    LV2_State_Status save(StateValues& values, std::uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    LV2_State_Status restore(const StateValues& values);

    // Fixed room for the worker's requests and responses, so that a run
    // scheduling work allocates nothing on the host's side either.
    struct WorkSlot {
        std::uint32_t size = 0;
        std::array<std::uint8_t, 256> bytes{};
    };
    struct WorkQueue {
        std::array<WorkSlot, 8> slots{};
        std::size_t count = 0;
        bool push(std::uint32_t size, const void* data);
    };

private:
    UridMap map;
    LilvWorld* lilvWorld;
    const LilvPlugin* found = nullptr;
    LilvInstance* instance = nullptr;
    const LV2_State_Interface* state = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    LV2_Worker_Schedule schedule{};
    WorkQueue requests;
    WorkQueue responses;
    std::uint32_t frameLimit;
    std::vector<float> portValues;  // by port index; only control inputs are used
    std::uint32_t audioIn[2] = {};
    std::uint32_t audioOut[2] = {};
    std::uint32_t eventsIn = 0;
    std::uint32_t notifyOut = 0;
    std::vector<std::uint64_t> inputSequence;  // 8-byte aligned atom buffers
    std::vector<std::uint64_t> outputSequence;
    std::vector<TimedEvent> notified;
    std::vector<float> silence;
    std::uint32_t chunkType;  // mapped once: runOnly maps nothing
};

}  // namespace lv2test
