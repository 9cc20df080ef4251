/*
 * Puts a CLAP plug-in behind VST 2 style calls: parameters by index in 0..1, VstEvents in, float
 * blocks through, and automation calls out. Parameter changes and MIDI gather in `pending`, which
 * goes to the plug-in with the next block, or at once for a parameter set while it is inactive.
 * What the plug-in sends waits in the instance's sent() list until takeEditorCalls turns it into
 * host calls. prepare() has to come before setActive(true), which uses the rate and block size it
 * stored.
 */
#include "host/lib/clap_plugin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vsthost {

namespace {

// A plain value as the host's 0..1 of the parameter's range (0 where the range is empty).
float normalized(const clap::ParamInfo& info, double plain)
{
    // For a range of -60 to 6 the span is 66, so a plain -27 gives 33 / 66 = 0.5. Values outside
    // the range are not clamped.
    const double span = info.maxValue - info.minValue;
    return span > 0.0 ? static_cast<float>((plain - info.minValue) / span) : 0.0f;
}

}  // namespace

bool namesClapModule(const std::string& argument)
{
    constexpr char kSuffix[] = ".clap";
    // sizeof counts the closing zero, so the length is 5. The name has to be longer than the
    // suffix: "a.clap" passes, ".clap" alone does not, and the comparison is case-sensitive.
    constexpr std::size_t kLength = sizeof kSuffix - 1;
    return argument.size() > kLength && argument.compare(argument.size() - kLength, kLength, kSuffix) == 0;
}

std::unique_ptr<ClapPlugin> ClapPlugin::load(const std::string& path, std::string& error, ClapHostOptions options)
{
    std::unique_ptr<ClapPlugin> self(new ClapPlugin);
    self->library = ClapModule::load(path, error);
    if (!self->library) return nullptr;
    // Only the first plug-in of a module is used, whatever the module's count.
    const clap::PluginDescriptor* first = self->library->descriptor(0);
    if (!first || !first->id) {
        error = path + ": its first plug-in has no descriptor";
        return nullptr;
    }
    self->plugin = std::make_unique<ClapInstance>(*self->library, first->id, options);
    if (!self->plugin->ok()) {
        error = path + ": the plug-in " + first->id + " could not be created or initialised";
        return nullptr;
    }
    self->readPorts();
    if (const auto* params = self->plugin->extension<clap::PluginParams>(clap::kExtParams)) {
        const std::uint32_t count = params->count(&self->plugin->table());
        for (std::uint32_t i = 0; i < count; ++i) {
            clap::ParamInfo info{};
            // An entry that cannot be read is skipped, so an index used here is a position in
            // `infos`, not the plug-in's own. If the second of three fails, index 1 is the
            // plug-in's third; calls to the plug-in therefore go by id.
            if (params->getInfo(&self->plugin->table(), i, &info)) self->infos.push_back(info);
        }
    }
    return self;
}

ClapPlugin::~ClapPlugin()
{
    // The instance's destructor runs code from the module, so the module has to be loaded still.
    plugin.reset();  // before its module
}

void ClapPlugin::readPorts()
{
    inputPorts = plugin->portChannels(true);
    outputPorts = plugin->portChannels(false);
    // A port that claims more channels than any bus has is taken at 64.
    const auto total = [](std::vector<std::uint32_t>& ports) {
        std::uint32_t sum = 0;
        // Clamps each port in place and adds up the clamped counts: {2, 100} becomes {2, 64} with
        // a sum of 66. The stored ports and the total must agree, since process() steps through
        // the channel pointers by the port counts.
        for (std::uint32_t& channels : ports) sum += channels = std::min<std::uint32_t>(channels, 64);
        return static_cast<VstInt32>(sum);
    };
    inputs = total(inputPorts);
    outputs = total(outputPorts);
}

std::string ClapPlugin::name()
{
    const clap::PluginDescriptor* descriptor = plugin->table().desc;
    return descriptor && descriptor->name ? descriptor->name : "";
}

void ClapPlugin::prepare(double sampleRate, VstInt32 maxFrames)
{
    // Only stored; a running plug-in sees the new values at the next setActive(true).
    rate = sampleRate;
    maxBlock = std::max<VstInt32>(maxFrames, 1);
}

void ClapPlugin::setActive(bool on)
{
    if (!on) {
        plugin->deactivate();
        return;
    }
    if (!plugin->activate(rate, 1, static_cast<std::uint32_t>(maxBlock)))
        throw std::runtime_error("the plug-in refused to activate");
    if (!plugin->startProcessing()) throw std::runtime_error("the plug-in refused to start processing");
}

float ClapPlugin::parameter(VstInt32 index)
{
    const clap::ParamInfo& info = parameterInfo(index);
    const auto* params = plugin->extension<clap::PluginParams>(clap::kExtParams);
    // The default stands in where the plug-in has no params extension. A change still waiting in
    // `pending` does not show here, as the value comes from the plug-in.
    double value = info.defaultValue;
    if (params) params->getValue(&plugin->table(), info.id, &value);
    return normalized(info, value);
}

void ClapPlugin::setParameter(VstInt32 index, float value)
{
    const clap::ParamInfo& info = parameterInfo(index);
    double plain = info.minValue + static_cast<double>(value) * (info.maxValue - info.minValue);
    // A stepped parameter takes whole values only: 0.5 on a range of 0 to 3 is 1.5 and goes out as
    // 2.
    if (info.flags & clap::kParamIsStepped) plain = std::round(plain);
    pending.push_back(clapParamEvent(0, info.id, plain));
    // Taken at once when nothing runs; otherwise with the next block.
    if (!plugin->isActive()) {
        plugin->flush(pending);
        pending.clear();
        // Whatever the plug-in sends back during this flush is dropped, so takeEditorCalls does
        // not report the host's own change as an edit.
        plugin->sent().clear();
    }
}

std::string ClapPlugin::parameterName(VstInt32 index) { return parameterInfo(index).name; }

std::string ClapPlugin::parameterDisplay(VstInt32 index)
{
    const clap::ParamInfo& info = parameterInfo(index);
    const auto* params = plugin->extension<clap::PluginParams>(clap::kExtParams);
    double value = 0.0;
    char text[256] = {};
    if (!params || !params->getValue(&plugin->table(), info.id, &value) ||
        !params->valueToText(&plugin->table(), info.id, value, text, sizeof text))
        return {};
    return text;
}

void ClapPlugin::processEvents(const VstEvents* events)
{
    if (!events) return;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (!event || event->type != kVstMidiType) continue;
        const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
        // A negative offset would turn into a huge unsigned time, so it is taken as 0, the start
        // of the block.
        const auto time = static_cast<std::uint32_t>(std::max<VstInt32>(midi.deltaFrames, 0));
        pending.push_back(clapMidiEvent(time, static_cast<std::uint8_t>(midi.midiData[0]),
                                        static_cast<std::uint8_t>(midi.midiData[1]),
                                        static_cast<std::uint8_t>(midi.midiData[2])));
    }
    // CLAP wants the list in time order. The sort is stable so that events at the same time keep
    // the order they came in, such as a parameter change at 0 queued before a note at 0.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const ClapEventBytes& a, const ClapEventBytes& b) { return a.time() < b.time(); });
}

bool ClapPlugin::processReplacing(float** in, float** out, VstInt32 frames)
{
    // An empty block leaves `pending` alone, so its events go out with the next real one.
    if (frames <= 0) return true;
    plugin->process(in, inputPorts, out, outputPorts, static_cast<std::uint32_t>(frames), pending);
    pending.clear();
    return true;
}

std::vector<HostCall> ClapPlugin::takeEditorCalls()
{
    std::vector<HostCall> calls;
    for (const ClapOutputEvent& event : plugin->sent()) {
        HostCall call;
        // The plug-in speaks in ids and the caller in positions: with ids {7, 42}, an event for 42
        // gets index 1.
        const auto index = std::find_if(infos.begin(), infos.end(),
                                        [&](const clap::ParamInfo& info) { return info.id == event.paramId; }) -
                           infos.begin();
        call.index = static_cast<VstInt32>(index);
        // Values flagged as not to be recorded are left out, as are event types without a matching
        // host call.
        if (event.type == clap::kEventParamValue && !(event.flags & clap::kEventDontRecord)) {
            call.opcode = audioMasterAutomate;
            call.opt = normalized(infos.at(static_cast<std::size_t>(index)), event.value);
        } else if (event.type == clap::kEventParamGestureBegin) {
            call.opcode = audioMasterBeginEdit;
        } else if (event.type == clap::kEventParamGestureEnd) {
            call.opcode = audioMasterEndEdit;
        } else {
            continue;
        }
        calls.push_back(call);
    }
    // clear() keeps the vector's capacity, which pushEvent depends on: swapping the list out
    // instead would leave no room, and further events would be refused.
    plugin->sent().clear();
    return calls;
}

}  // namespace vsthost
