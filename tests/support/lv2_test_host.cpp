/*
 * Drives one LV2 plug-in from a test. The constructor loads and instantiates it, connecting
 * control and atom ports to buffers that keep their addresses; audio ports are connected anew in
 * each run. A run reads the input sequence and control values in place, then leaves the plug-in's
 * events in the output sequence to be copied out. Work scheduled through the callbacks waits in
 * one fixed queue until doWork, and its responses wait in a second until deliverResponses.
 * Callbacks from C get their object back through an opaque handle, and one URID map serves host,
 * plug-in and presets.
 */
#include "lv2_test_host.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

namespace lv2test {

namespace {

// Room for a block's events on either atom port.
constexpr std::size_t kSequenceBytes = 65536;

LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); }

const char* unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID id)
{
    // The text lives as long as the map: the map never drops a URI.
    static thread_local std::string text;
    text = static_cast<UridMap*>(handle)->unmap(id);
    return text.empty() ? nullptr : text.c_str();
}

// Carries the map and the target through the one opaque handle that the LV2 store callback
// receives.
struct SaveContext {
    UridMap* map;
    StateValues* values;
};

// Files the value under the key's URI text rather than its number, so a test can name keys
// directly. The bytes are copied, because the plug-in's pointer need only hold during this call.
// The type stays a number of this host's map.
LV2_State_Status storeValue(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                            std::uint32_t type, std::uint32_t flags)
{
    auto& context = *static_cast<SaveContext*>(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    (*context.values)[context.map->unmap(key)] = StateValue{type, flags, {bytes, bytes + size}};
    return LV2_STATE_SUCCESS;
}

struct RestoreContext {
    UridMap* map;
    const StateValues* values;
};

// Returns null for a key that is not in the values, leaving the out parameters untouched; this is
// how a plug-in learns that a value is missing. Otherwise the pointer leads straight into the
// caller's StateValues, with no copy made.
const void* retrieveValue(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                          std::uint32_t* flags)
{
    auto& context = *static_cast<RestoreContext*>(handle);
    const auto entry = context.values->find(context.map->unmap(key));
    if (entry == context.values->end()) return nullptr;
    *size = entry->second.bytes.size();
    *type = entry->second.type;
    *flags = entry->second.flags;
    // An empty value still needs an address of its own.
    static const std::uint8_t kNothing = 0;
    return entry->second.bytes.empty() ? &kNothing : entry->second.bytes.data();
}

struct PresetContext {
    Lv2TestHost* host;
    int taken;
};

// Called by lilv once per port value in a preset. Values that are not a 4-byte atom Float, and
// symbols the plug-in has no port for, are passed over and not counted.
void takePresetValue(const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type)
{
    auto& context = *static_cast<PresetContext*>(user);
    Lv2TestHost& host = *context.host;
    if (size != sizeof(float) || type != host.urids().map(LV2_ATOM__Float)) return;
    LilvNode* symbolNode = lilv_new_string(host.world(), symbol);
    if (const LilvPort* port = lilv_plugin_get_port_by_symbol(host.plugin(), symbolNode)) {
        // Writes into the float the port is already connected to, so the next run sees the value
        // without reconnecting.
        std::memcpy(&host.control(lilv_port_get_index(host.plugin(), port)), value, sizeof(float));
        ++context.taken;
    }
    lilv_node_free(symbolNode);
}

// Runs inside the plug-in's run, so it just copies the request into a fixed slot; a full queue or
// an oversized request is reported to the plug-in as no space.
LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data)
{
    auto& requests = *static_cast<Lv2TestHost::WorkQueue*>(handle);
    return requests.push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

LV2_Worker_Status respondWork(LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data)
{
    auto& responses = *static_cast<Lv2TestHost::WorkQueue*>(handle);
    return responses.push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

}  // namespace

// Copies the data, so the caller may reuse its buffer at once. With 8 slots of 256 bytes, a ninth
// entry or one of 257 bytes is refused and the queue stays as it was.
bool Lv2TestHost::WorkQueue::push(std::uint32_t size, const void* data)
{
    if (count == slots.size() || size > slots[count].bytes.size()) return false;
    slots[count].size = size;
    std::memcpy(slots[count].bytes.data(), data, size);
    ++count;
    return true;
}

// Both handles hold this object's address, which is why the map can be neither copied nor
// assigned.
UridMap::UridMap()
    : mapHandle{this, mapUri}, unmapHandle{this, unmapUrid}
{
}

// Ids are positions plus one, since LV2 reserves 0 for no URID: the first URI asked for gets 1,
// the second 2, and asking again for the first gives 1 again.
std::uint32_t UridMap::map(const std::string& uri)
{
    const auto known = std::find(uris.begin(), uris.end(), uri);
    if (known != uris.end()) return static_cast<std::uint32_t>(known - uris.begin()) + 1;
    uris.push_back(uri);
    return static_cast<std::uint32_t>(uris.size());
}

std::string UridMap::unmap(std::uint32_t id) const { return id >= 1 && id <= uris.size() ? uris[id - 1] : ""; }

// chunkType can use the map in the initializer list because map is the first member declared. The
// two early returns leave instance null, which usable() reports.
Lv2TestHost::Lv2TestHost(const std::string& bundle, const char* pluginUri, double sampleRate,
                         std::uint32_t maxFrames, bool offerWorker)
    : lilvWorld(lilv_world_new()), frameLimit(maxFrames), silence(maxFrames, 0.0f),
      chunkType(map.map(LV2_ATOM__Chunk))
{
    // The trailing slash matters: lilv takes a bundle as a directory URI, and relative URIs in its
    // manifest resolve against it.
    LilvNode* bundleUri = lilv_new_file_uri(lilvWorld, nullptr, (bundle + "/").c_str());
    lilv_world_load_bundle(lilvWorld, bundleUri);
    lilv_node_free(bundleUri);
    LilvNode* uri = lilv_new_uri(lilvWorld, pluginUri);
    found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), uri);
    lilv_node_free(uri);
    if (!found) return;

    const LV2_Feature mapFeature{LV2_URID__map, map.mapFeature()};
    const LV2_Feature unmapFeature{LV2_URID__unmap, map.unmapFeature()};
    // A member rather than a local like the feature structs around it, because the plug-in keeps
    // this pointer and calls through it in later runs.
    schedule = {&requests, scheduleWork};
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &schedule};
    // The list ends at the first null, so without a worker the plug-in sees just the two URID
    // features.
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, offerWorker ? &workerFeature : nullptr, nullptr};
    instance = lilv_plugin_instantiate(found, sampleRate, features);
    if (!instance) return;

    const std::uint32_t ports = lilv_plugin_get_num_ports(found);
    // Sized once, before any port is connected: a later resize could move the floats the plug-in
    // holds pointers to.
    portValues.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(found, nullptr, nullptr, defaults.data());
    LilvNode* inputClass = lilv_new_uri(lilvWorld, LV2_CORE__InputPort);
    LilvNode* controlClass = lilv_new_uri(lilvWorld, LV2_CORE__ControlPort);
    LilvNode* audioClass = lilv_new_uri(lilvWorld, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri(lilvWorld, LV2_ATOM__AtomPort);
    inputSequence.assign(kSequenceBytes / 8, 0);
    outputSequence.assign(kSequenceBytes / 8, 0);
    int audioInputs = 0;
    int audioOutputs = 0;
    for (std::uint32_t index = 0; index < ports; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(found, index);
        const bool input = lilv_port_is_a(found, port, inputClass);
        if (lilv_port_is_a(found, port, controlClass)) {
            portValues[index] = defaults[index];
            lilv_instance_connect_port(instance, index, &portValues[index]);
        } else if (lilv_port_is_a(found, port, audioClass)) {
            // Takes the first two audio ports of each direction as left and right, in port index
            // order. They are noted here and connected in runOnly, as their buffers change from
            // call to call.
            if (input && audioInputs < 2) audioIn[audioInputs++] = index;
            if (!input && audioOutputs < 2) audioOut[audioOutputs++] = index;
        } else if (lilv_port_is_a(found, port, atomClass)) {
            (input ? eventsIn : notifyOut) = index;
            lilv_instance_connect_port(instance, index, input ? inputSequence.data() : outputSequence.data());
        }
    }
    lilv_node_free(inputClass);
    lilv_node_free(controlClass);
    lilv_node_free(audioClass);
    lilv_node_free(atomClass);
    state = static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    worker = static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(instance, LV2_WORKER__interface));
    // Comes after the control and atom ports have their buffers.
    lilv_instance_activate(instance);
}

// The instance goes first, since it belongs to a plug-in of this world; the world then frees the
// plug-in descriptions too.
Lv2TestHost::~Lv2TestHost()
{
    if (instance) {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    lilv_world_free(lilvWorld);
}

bool Lv2TestHost::applyPreset(const std::string& presetUri)
{
    LilvNode* preset = lilv_new_uri(lilvWorld, presetUri.c_str());
    // Bundle loading reads the manifest, which may merely point to the preset's own file; this
    // loads that data so that the state can be built from it.
    lilv_world_load_resource(lilvWorld, preset);
    LilvState* values = lilv_state_new_from_world(lilvWorld, map.mapFeature(), preset);
    lilv_node_free(preset);
    if (!values) return false;
    PresetContext context{this, 0};
    lilv_state_emit_port_values(values, takePresetValue, &context);
    lilv_state_free(values);
    return context.taken > 0;
}

TimedEvent Lv2TestHost::midi(std::uint32_t frame, std::vector<std::uint8_t> bytes)
{
    return TimedEvent{frame, map.map(LV2_MIDI__MidiEvent), std::move(bytes)};
}

// The result's type is the atom's own (an object), while typeUri becomes the object type inside
// the body. The forge updates the sizes as fill writes, and the 512-byte buffer includes the
// 8-byte atom header, which the returned body leaves out.
TimedEvent Lv2TestHost::object(const char* typeUri, const std::function<void(LV2_Atom_Forge&)>& fill)
{
    alignas(8) std::uint8_t buffer[512];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, map.mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, map.map(typeUri));
    fill(forge);
    lv2_atom_forge_pop(&forge, &frame);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
    const auto* body = reinterpret_cast<const std::uint8_t*>(atom + 1);
    return {0, atom->type, {body, body + atom->size}};
}

// Handles the requests in the order they were scheduled. Responses pile up behind any not yet
// delivered, and the ninth waiting one is refused.
void Lv2TestHost::doWork()
{
    if (!worker) throw std::logic_error("the plug-in has no worker interface");
    for (std::size_t i = 0; i < requests.count; ++i)
        worker->work(lilv_instance_get_handle(instance), respondWork, &responses, requests.slots[i].size,
                     requests.slots[i].bytes.data());
    requests.count = 0;
}

void Lv2TestHost::deliverResponses()
{
    for (std::size_t i = 0; i < responses.count; ++i)
        worker->work_response(lilv_instance_get_handle(instance), responses.slots[i].size,
                              responses.slots[i].bytes.data());
    responses.count = 0;
    // end_run is optional in LV2, and is called even when there were no responses. Without a
    // worker the loop above has nothing to do, since doWork throws before a response can arise.
    if (worker && worker->end_run) worker->end_run(lilv_instance_get_handle(instance));
}

// Builds the sequence in the buffer the plug-in is connected to, where it stays for each following
// run until set again. Events are laid down in the order given, not sorted, so the caller passes
// them by rising frame.
void Lv2TestHost::setEvents(const std::vector<TimedEvent>& events)
{
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(inputSequence.data());
    sequence->atom.type = map.map(LV2_ATOM__Sequence);
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    for (const TimedEvent& event : events) {
        // atom.size leaves out the 8-byte atom header but counts the 8-byte sequence body, so an
        // empty sequence has 65536 - 8 - 8 = 65520 bytes of room. A 3-byte MIDI event takes 16 for
        // its header and 8 padded, 24 in all, so 2730 of them fit.
        const std::size_t room = kSequenceBytes - sizeof(LV2_Atom) - sequence->atom.size;
        if (sizeof(LV2_Atom_Event) + lv2_atom_pad_size(static_cast<std::uint32_t>(event.body.size())) > room)
            throw std::logic_error("more events than the input sequence holds");
        auto* slot = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<std::uint8_t*>(&sequence->body) +
                                                       lv2_atom_pad_size(sequence->atom.size));
        slot->time.frames = event.frame;
        slot->body.type = event.type;
        slot->body.size = static_cast<std::uint32_t>(event.body.size());
        std::memcpy(slot + 1, event.body.data(), event.body.size());
        sequence->atom.size +=
            static_cast<std::uint32_t>(sizeof(LV2_Atom_Event) + lv2_atom_pad_size(slot->body.size));
    }
}

void Lv2TestHost::runOnly(const float* left, const float* right, float* outLeft, float* outRight,
                          std::uint32_t frames)
{
    // The silence buffer has exactly frameLimit samples, so a longer run would read past it.
    if (frames > frameLimit) throw std::logic_error("more frames than the host was made for");
    // The plug-in reads and writes through what it was handed; const only here.
    lilv_instance_connect_port(instance, audioIn[0], const_cast<float*>(left ? left : silence.data()));
    lilv_instance_connect_port(instance, audioIn[1], const_cast<float*>(right ? right : silence.data()));
    lilv_instance_connect_port(instance, audioOut[0], outLeft);
    lilv_instance_connect_port(instance, audioOut[1], outRight);
    // The output port's capacity, as hosts tell it before each run.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*>(outputSequence.data());
    // Set again before each run, because the plug-in overwrites this header with its own sequence.
    output->atom.type = chunkType;
    output->atom.size = static_cast<std::uint32_t>(kSequenceBytes - sizeof(LV2_Atom));
    lilv_instance_run(instance, frames);
}

void Lv2TestHost::run(const float* left, const float* right, float* outLeft, float* outRight, std::uint32_t frames,
                      const std::vector<TimedEvent>& events)
{
    setEvents(events);
    runOnly(left, right, outLeft, outRight, frames);
    notified.clear();
    auto* output = reinterpret_cast<LV2_Atom_Sequence*>(outputSequence.data());
    // Still a chunk when the plug-in wrote no sequence, so there is nothing to collect.
    if (output->atom.type != map.map(LV2_ATOM__Sequence)) return;
    LV2_ATOM_SEQUENCE_FOREACH (output, event) {
        // The event's bytes follow its atom header directly. They are copied because the next run
        // reuses the buffer.
        const auto* body = reinterpret_cast<const std::uint8_t*>(&event->body + 1);
        notified.push_back(TimedEvent{static_cast<std::uint32_t>(event->time.frames), event->body.type,
                                      {body, body + event->body.size}});
    }
}

// Calls through the state interface, so the plug-in must have one; hasStateInterface tells.
LV2_State_Status Lv2TestHost::save(StateValues& values, std::uint32_t flags)
{
    SaveContext context{&map, &values};
    return state->save(lilv_instance_get_handle(instance), storeValue, &context, flags, nullptr);
}

LV2_State_Status Lv2TestHost::restore(const StateValues& values)
{
    RestoreContext context{&map, &values};
    return state->restore(lilv_instance_get_handle(instance), retrieveValue, &context, 0, nullptr);
}

}  // namespace lv2test
