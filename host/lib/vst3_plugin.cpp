/*
 * Loads a VST 3 module, or takes a factory already in the program, makes one audio effect from it
 * and plays the host's part towards it. Loading runs from entry point to factory, component,
 * processor and controller, then reads buses, parameters, programs and the MIDI map into tables
 * that later calls index. Values set by the host or edited in the plug-in's controller wait in
 * `pending` until processReplacing turns them, with the queued MIDI, into one process call, then
 * takes back what the plug-in changed. `prepare` must come before processing, as it makes the
 * buffers and queues a block uses. The destructor undoes the steps in reverse, guided by flags and
 * null pointers.
 */
#include "host/lib/vst3_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/lib/vst3_bundle.h"

namespace vsthost {

using namespace vst3;

namespace {

// The MIDI map has one row of kControllers entries for each channel, so the two numbers beyond the
// 128 ordinary controllers share the same lookup.
constexpr int kChannels = 16, kControllers = kCountCtrlNumber;  // 128 pressure, 129 pitch bend
// Bounds the program counts a plug-in reports, so that a wild number cannot keep the name loops
// running or fill memory.
constexpr std::int32_t kLongestProgramList = 1 << 16;
constexpr std::size_t kEventRoom = 1024;
// ProcessContext state: playing, and which fields hold values.
constexpr uint32 kContextState = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                                 ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                                 ProcessContext::kContTimeValid;
// Used twice in runProcess, for the tempo field and for the musical position; the two must agree
// or a synced plug-in would drift.
constexpr double kTempo = 120.0;

// Takes the pointer by reference so that the member itself becomes null; a null pointer passes
// through, which lets the destructor call it after a load that stopped halfway.
template <typename Interface>
void releaseAndClear(Interface*& object)
{
    if (object) object->release();
    object = nullptr;
}

const char* iidText(const Uid& iid) { return reinterpret_cast<const char*>(iid.bytes); }

}  // namespace

// A failed open still destroys the plug-in object, and its destructor unwinds just the steps that
// were reached. On null, `error` tells why.
std::unique_ptr<Vst3Plugin> Vst3Plugin::load(const std::string& argument, std::string& error)
{
    std::unique_ptr<Vst3Plugin> plugin(new Vst3Plugin);
    if (!plugin->open(argument, error)) return nullptr;
    return plugin;
}

// Skips the module steps: there is no library to enter, and `entered` is set in open alone, so the
// destructor calls no module exit. Reading the factory and making the instance are the same as for
// a loaded module.
std::unique_ptr<Vst3Plugin> Vst3Plugin::fromFactory(IPluginFactory* factory, std::string& error)
{
    if (!factory) {
        error = "no factory";
        return nullptr;
    }
    std::unique_ptr<Vst3Plugin> plugin(new Vst3Plugin);
    plugin->binary = "the plug-in built into this program";
    // The plug-in releases its factory as it goes, as it does a module's.
    factory->addRef();
    // Stored right after the added reference, so a failure in the next line still gives that
    // reference back through the destructor.
    plugin->factory = factory;
    if (!plugin->readFactory(error) || !plugin->makeInstance(error)) return nullptr;
    return plugin;
}

// The order is fixed by the format: load the library, run its entry function, then ask for the
// factory. Each early return leaves the members telling the destructor how far the load came.
bool Vst3Plugin::open(const std::string& argument, std::string& error)
{
    binary = findVst3Binary(argument, error);
    if (binary.empty()) return false;
    library = ModuleLibrary::open(binary, error);
    if (!library.isLoaded()) return false;
#if defined(_WIN32)
    // Optional on Windows; a module that has it and fails is refused.
    if (auto init = reinterpret_cast<InitDllProc>(library.symbol(kInitDllName))) {
        if (!init()) {
            error = binary + ": InitDll failed";
            return false;
        }
    }
    // Set even where the module has no InitDll, since that function is optional; the destructor
    // looks up ExitDll on its own and calls it if present.
    entered = true;
#else
    // Both symbols are checked before the entry is called, so a module that could not be left
    // again is never entered.
    const auto moduleEntry = reinterpret_cast<ModuleEntryProc>(library.symbol(kModuleEntryName));
    if (!moduleEntry || !library.symbol(kModuleExitName)) {
        error = binary + " exports no ModuleEntry and ModuleExit, which a VST 3 module for Linux has";
        return false;
    }
    if (!moduleEntry(library.nativeHandle())) {
        error = binary + ": ModuleEntry failed";
        return false;
    }
    // Set after the entry succeeded, which pairs one exit call with one successful entry.
    entered = true;
#endif
    const auto getFactory = reinterpret_cast<GetFactoryProc>(library.symbol(kGetFactoryName));
    if (!getFactory) {
        error = binary + " exports no GetPluginFactory: it is no VST 3 module";
        return false;
    }
    factory = getFactory();
    if (!factory) {
        error = binary + ": GetPluginFactory handed out no factory";
        return false;
    }
    return readFactory(error) && makeInstance(error);
}

// Fills the vendor facts and the class list, and picks the first class of the audio effect
// category as the one makeInstance creates. Fails if there is none; factory info that cannot be
// read is no failure and leaves those fields as they were.
bool Vst3Plugin::readFactory(std::string& error)
{
    PFactoryInfo info{};
    if (factory->getFactoryInfo(&info) == kResultOk) {
        vendor = fieldText(info.vendor, sizeof info.vendor);
        url = fieldText(info.url, sizeof info.url);
        email = fieldText(info.email, sizeof info.email);
        flags = info.flags;
    }
    // Held through the class loop and released after it. It may be null for an old factory, in
    // which case the plain class info is used.
    IPluginFactory2* second = queryInterfaceOf<IPluginFactory2>(factory);
    // The host context is given before the classes are read, and this reference is dropped at once
    // because nothing later needs the interface.
    if (IPluginFactory3* third = queryInterfaceOf<IPluginFactory3>(factory)) {
        third->setHostContext(&hostApplication);
        third->release();
    }
    const int32 count = std::clamp(factory->countClasses(), 0, 1024);
    bool found = false;
    for (int32 index = 0; index < count; ++index) {
        Vst3ClassFacts facts;
        PClassInfo2 info2{};
        if (second && second->getClassInfo2(index, &info2) == kResultOk) {
            facts.classId = classIdText(info2.cid);
            facts.cardinality = info2.cardinality;
            facts.category = fieldText(info2.category, sizeof info2.category);
            facts.name = fieldText(info2.name, sizeof info2.name);
            facts.classFlags = info2.classFlags;
            facts.subCategories = fieldText(info2.subCategories, sizeof info2.subCategories);
            facts.vendor = fieldText(info2.vendor, sizeof info2.vendor);
            facts.version = fieldText(info2.version, sizeof info2.version);
            facts.sdkVersion = fieldText(info2.sdkVersion, sizeof info2.sdkVersion);
            // The raw 16 bytes are kept beside the text form because createInstance wants the
            // bytes. `found` is still false here for the first match and is set further down, so
            // later effect classes do not overwrite the id.
            if (!found && facts.category == kVstAudioEffectClass) std::memcpy(effectCid.data(), info2.cid, 16);
        } else {
            PClassInfo info1{};
            // The fallback is chosen class by class: a factory may answer getClassInfo2 for some
            // and not for others. A class that answers neither is left out of classList.
            if (factory->getClassInfo(index, &info1) != kResultOk) continue;
            facts.classId = classIdText(info1.cid);
            facts.cardinality = info1.cardinality;
            facts.category = fieldText(info1.category, sizeof info1.category);
            facts.name = fieldText(info1.name, sizeof info1.name);
            if (!found && facts.category == kVstAudioEffectClass) std::memcpy(effectCid.data(), info1.cid, 16);
        }
        if (!found && facts.category == kVstAudioEffectClass) {
            effectClass = facts;
            found = true;
        }
        // Moves the strings out of `facts`, so the copy into effectClass has to come before it.
        classList.push_back(std::move(facts));
    }
    if (second) second->release();
    if (!found) {
        error = binary + ": the factory has no class of category \"" + kVstAudioEffectClass + "\" among its " +
                std::to_string(count) + " classes";
        return false;
    }
    return true;
}

// Creates the component and controller, joins them and fills the lookup tables. Pointers and flags
// are stored as soon as a step succeeds, so returning false at any point leaves a state the
// destructor can take down.
bool Vst3Plugin::makeInstance(std::string& error)
{
    void* made = nullptr;
    if (factory->createInstance(effectCid.data(), iidText(IComponent::iid), &made) != kResultOk || !made) {
        error = binary + ": the factory made no component of the class " + effectClass.classId;
        return false;
    }
    component = static_cast<IComponent*>(made);
    // A component that refuses is released but not terminated, since componentInitialized is still
    // false.
    if (component->initialize(&hostApplication) != kResultOk) {
        error = binary + ": the component refused to initialize";
        return false;
    }
    componentInitialized = true;
    processor = queryInterfaceOf<IAudioProcessor>(component);
    if (!processor) {
        error = binary + ": the component has no audio processor";
        return false;
    }

    // A plug-in may be one object that answers both interfaces. Then controllerInitialized stays
    // false and the object is initialized and terminated once, through the component.
    controller = queryInterfaceOf<IEditController>(component);
    if (!controller) {
        TUID controllerCid{};
        if (component->getControllerClassId(controllerCid) == kResultOk &&
            factory->createInstance(controllerCid, iidText(IEditController::iid), &made) == kResultOk && made) {
            controller = static_cast<IEditController*>(made);
            // Marks a controller with a life of its own: it needs its own initialize and
            // terminate, and a connection to the component.
            controllerIsSeparate = true;
            if (controller->initialize(&hostApplication) != kResultOk) {
                error = binary + ": the edit controller refused to initialize";
                return false;
            }
            controllerInitialized = true;
        }
    }
    if (!controller) {
        error = binary + ": the plug-in has no edit controller";
        return false;
    }
    // An edit from the plug-in's own controller has to reach the processor with the next block.
    // Edits of one parameter are merged: 0.1, 0.2 and 0.3 arriving between two blocks leave a
    // single change to 0.3, so dragging a knob does not grow the list. The controller is not told,
    // as the value came from it.
    handler.onEdit = [this](ParamID id, ParamValue value) {
        noteKnown(id, value);
        const auto same = std::find_if(pending.begin(), pending.end(), [id](const Change& c) { return c.id == id; });
        if (same != pending.end()) same->value = value;
        else pending.push_back({id, value, 0});
    };
    // Only changed parameter values are acted on here; restarts for other reasons have no effect
    // on this object.
    handler.onRestart = [this](int32 restartFlags) {
        if (restartFlags & kParamValuesChanged) sendChangedValues();
    };
    // Set once both callbacks are in place, so a controller that calls back at once is already
    // heard.
    controller->setComponentHandler(&handler);
    if (controllerIsSeparate) {
        // Separate halves exchange messages through connection points. Each is handed the other,
        // and only if both have one; a single object needs no such link.
        componentPoint = queryInterfaceOf<IConnectionPoint>(component);
        controllerPoint = queryInterfaceOf<IConnectionPoint>(controller);
        if (componentPoint && controllerPoint) {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
        }
    }
    units = queryInterfaceOf<IUnitInfo>(controller);
    if (!units) units = queryInterfaceOf<IUnitInfo>(component);

    // The controller starts from the component's state, as hosts hand it over.
    std::vector<std::uint8_t> state;
    std::string ignored;
    // A component without a state to give is accepted: the message is dropped and the controller
    // keeps its own defaults.
    if (saveState(state, ignored)) {
        MemoryStream stream(state);
        controller->setComponentState(&stream);
    }
    // findPrograms depends on findParameters, which finds the program-change parameter and its
    // unit. The parameters are read after the state was handed over, so their first known values
    // match it.
    findBuses();
    findParameters();
    findPrograms();
    findMidiMapping();
    return true;
}

// Order matters: stop processing, disconnect, terminate, release, then leave the module. Plug-in
// code must not run after the module's exit, so the factory goes before it; `library` is a member
// and is destroyed after this body.
Vst3Plugin::~Vst3Plugin()
{
    if (active) setActive(false);
    if (componentPoint && controllerPoint) {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    releaseAndClear(componentPoint);
    releaseAndClear(controllerPoint);
    releaseAndClear(units);
    // The handler is a member of this object, so the controller must let go of it before either is
    // gone.
    if (controller) controller->setComponentHandler(nullptr);
    if (controllerInitialized) controller->terminate();
    releaseAndClear(controller);
    releaseAndClear(processor);
    // By now the controller and processor references are dropped, and the component is terminated
    // while its own reference still keeps it alive.
    if (componentInitialized) component->terminate();
    releaseAndClear(component);
    releaseAndClear(factory);
    if (entered) {
#if defined(_WIN32)
        if (auto exitDll = reinterpret_cast<ExitDllProc>(library.symbol(kExitDllName))) exitDll();
#else
        if (auto moduleExit = reinterpret_cast<ModuleExitProc>(library.symbol(kModuleExitName))) moduleExit();
#endif
    }
}

// Lists the buses, switches them on or off and gives active audio buses their place in the
// caller's flat channel array. With a stereo main bus, a stereo side chain that is off and a third
// stereo bus that is on, the main bus starts at channel 0 and the third at channel 2.
void Vst3Plugin::findBuses()
{
    for (const int32 direction : {kInput, kOutput}) {
        std::vector<Bus>& buses = direction == kInput ? inputBuses : outputBuses;
        std::int32_t first = 0;
        const int32 count = std::clamp(component->getBusCount(kAudio, direction), 0, 64);
        for (int32 index = 0; index < count; ++index) {
            BusInfo info{};
            // A bus that cannot be described stays in the list with blank facts, because the
            // position in the list must equal the plug-in's bus index.
            if (component->getBusInfo(kAudio, direction, index, &info) != kResultOk) info = BusInfo{};
            // The limit of 64 matches the number of channel pointers prepare makes for inactive
            // buses.
            const std::int32_t channels = std::clamp(info.channelCount, 0, 64);
            busList.push_back({true, direction == kInput, channels, utf8Text(info.name, 128), info.busType == kMain,
                               info.flags});
            // As hosts do: the main bus and what is active by default; a
            // side chain stays off and gets silence (its outputs go nowhere).
            Bus bus;
            bus.active = index == 0 || (info.flags & BusInfo::kDefaultActive);
            component->activateBus(kAudio, direction, index, bus.active ? 1 : 0);
            bus.channels = channels;
            bus.firstChannel = bus.active ? first : 0;
            bus.buffers.numChannels = channels;
            if (bus.active) first += channels;
            buses.push_back(bus);
        }
        const int32 events = std::clamp(component->getBusCount(kEvent, direction), 0, 64);
        for (int32 index = 0; index < events; ++index) {
            BusInfo info{};
            if (component->getBusInfo(kEvent, direction, index, &info) != kResultOk) info = BusInfo{};
            busList.push_back({false, direction == kInput, info.channelCount, utf8Text(info.name, 128),
                               info.busType == kMain, info.flags});
            component->activateBus(kEvent, direction, index, 1);
        }
        // Kept for queueMidi, which sends notes and other events only to a plug-in with an event
        // input.
        if (direction == kInput) eventInputs = events;
    }
}

// Counts active buses alone, the same rule that sets firstChannel, so this is the number of
// channel pointers a caller has to supply for that side.
VstInt32 Vst3Plugin::channelsOf(bool input) const
{
    VstInt32 total = 0;
    for (const Bus& bus : input ? inputBuses : outputBuses)
        if (bus.active) total += bus.channels;
    return total;
}

std::int32_t Vst3Plugin::allParameterCount() { return std::max(controller->getParameterCount(), 0); }

bool Vst3Plugin::parameterInfo(std::int32_t position, ParameterInfo& info)
{
    info = ParameterInfo{};
    return controller->getParameterInfo(position, &info) == kResultOk;
}

// Translates an index in the host's list into the controller's own position. The two differ once a
// parameter is skipped: if position 0 is hidden, index 0 is position 1.
bool Vst3Plugin::visibleParameterInfo(VstInt32 index, ParameterInfo& info)
{
    if (index < 0 || index >= parameterCount()) return false;
    return parameterInfo(parameters[static_cast<std::size_t>(index)].position, info);
}

void Vst3Plugin::findParameters()
{
    const std::int32_t count = allParameterCount();
    for (std::int32_t position = 0; position < count; ++position) {
        ParameterInfo info;
        if (!parameterInfo(position, info)) continue;
        // Looked at before the hidden test, so a hidden program-change parameter is still found
        // and stays in the list. If several carry the flag, the last one counts.
        if (info.flags & ParameterInfo::kIsProgramChange) {
            programParameter = info.id;
            programUnit = info.unitId;
        }
        // Hidden ones are for the plug-in's own use (its MIDI mapping); hosts show none.
        if ((info.flags & ParameterInfo::kIsHidden) && !(info.flags & ParameterInfo::kIsProgramChange)) continue;
        parameters.push_back({info.id, utf8Text(info.title, 128), utf8Text(info.units, 128), info.stepCount, position,
                              controller->getParamNormalized(info.id)});
    }
}

// Collects program names from the plug-in's program list, or failing that from the texts of the
// parameter's steps, and then works out which program is current.
void Vst3Plugin::findPrograms()
{
    if (programParameter < 0) return;  // programs a host cannot choose are none to it
    const auto id = static_cast<ParamID>(programParameter);
    const auto parameter = std::find_if(parameters.begin(), parameters.end(), [id](const Parameter& p) { return p.id == id; });
    std::int32_t steps = parameter == parameters.end() ? 0 : parameter->stepCount;
    // The list of the unit that owns the parameter, else the first.
    if (units) {
        // -1 means no particular list: either no unit matched or the unit has none. The first list
        // that can be read is then taken.
        int32 listId = -1;
        for (int32 index = 0; index < std::clamp(units->getUnitCount(), 0, 4096); ++index) {
            UnitInfo unit{};
            if (units->getUnitInfo(index, &unit) == kResultOk && unit.id == programUnit) listId = unit.programListId;
        }
        for (int32 index = 0; index < std::clamp(units->getProgramListCount(), 0, 4096); ++index) {
            ProgramListInfo list{};
            if (units->getProgramListInfo(index, &list) != kResultOk) continue;
            if (listId != -1 && list.id != listId) continue;
            const std::int32_t count = std::clamp(list.programCount, 0, kLongestProgramList);
            for (std::int32_t program = 0; program < count; ++program) {
                String128 text{};
                units->getProgramName(list.id, program, text);
                // Added whatever getProgramName answered, so that the position in programNames
                // stays equal to the program number.
                programNames.push_back(utf8Text(text, 128));
            }
            break;
        }
    }
    // A step count of n means n + 1 values. With 3 steps the texts are asked for at 0, 1/3, 2/3
    // and 1, giving four programs.
    if (programNames.empty() && steps > 0) {
        for (std::int32_t program = 0; program <= std::min(steps, kLongestProgramList - 1); ++program) {
            String128 text{};
            controller->getParamStringByValue(id, static_cast<double>(program) / steps, text);
            programNames.push_back(utf8Text(text, 128));
        }
    }
    // The normalized value spans the first to the last program: with 8 programs, 3/7 times 7
    // rounds to program 3. Rounding absorbs the small error of the division. One program needs no
    // arithmetic.
    if (programNames.size() > 1)
        currentProgram = static_cast<VstInt32>(
            std::lround(controller->getParamNormalized(id) * static_cast<double>(programNames.size() - 1)));
    else if (!programNames.empty())
        currentProgram = 0;
}

void Vst3Plugin::findMidiMapping()
{
    // Filled with -1 before the plug-in is asked, so lookups work the same when it has no mapping.
    // Entries are wider than a ParamID, which leaves -1 distinct from every id.
    midiMap.assign(static_cast<std::size_t>(kChannels * kControllers), -1);
    IMidiMapping* mapping = queryInterfaceOf<IMidiMapping>(controller);
    if (!mapping) mapping = queryInterfaceOf<IMidiMapping>(component);
    if (!mapping) return;
    // Asked once, as some hosts do, so that a block asks nothing.
    for (int channel = 0; channel < kChannels; ++channel)
        for (int cc = 0; cc < kControllers; ++cc) {
            ParamID id = 0;
            if (mapping->getMidiControllerAssignment(0, static_cast<int16>(channel), static_cast<int16>(cc), &id) ==
                kResultOk)
                midiMap[static_cast<std::size_t>(channel * kControllers + cc)] = id;
        }
    mapping->release();
}

// Returns the parameter id, or -1 if the numbers are out of range or nothing is assigned. Rows are
// channels: channel 2, controller 7 is entry 2 * kControllers + 7.
std::int64_t Vst3Plugin::midiMapping(int channel, int controllerNumber) const
{
    if (channel < 0 || channel >= kChannels || controllerNumber < 0 || controllerNumber >= kControllers) return -1;
    return midiMap[static_cast<std::size_t>(channel * kControllers + controllerNumber)];
}

std::uint32_t Vst3Plugin::latency() { return processor->getLatencySamples(); }
std::uint32_t Vst3Plugin::tail() { return processor->getTailSamples(); }

// Sets the format and makes everything a block needs, so that processing does not have to allocate
// these buffers. It throws if the plug-in refuses; `prepared` is set last and so means the whole
// set-up went through. VST 3 wants this done while the component is inactive.
void Vst3Plugin::prepare(double sampleRate, VstInt32 maxFrames)
{
    rate = sampleRate;
    maxBlock = std::max(maxFrames, 1);
    // The buffers handed over are float, so a plug-in without 32-bit processing cannot be used at
    // all.
    if (processor->canProcessSampleSize(kSample32) != kResultOk)
        throw std::runtime_error("the plug-in cannot process 32-bit samples");
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    if (processor->setupProcessing(&setup) != kResultOk)
        throw std::runtime_error("the plug-in refused the set-up (" + std::to_string(static_cast<long long>(rate)) +
                                 " Hz, blocks up to " + std::to_string(maxBlock) + " frames)");
    // Queues for every parameter the host or its MIDI can change, and a few over.
    inputChanges = ParameterChanges(static_cast<std::size_t>(allParameterCount()) + 16);
    outputChanges = ParameterChanges(static_cast<std::size_t>(allParameterCount()) + 16);
    inputEvents = EventList(kEventRoom);
    outputEvents = EventList(kEventRoom);
    // Channels for the buses that are off: one of silence, one to write to, shared by all.
    silence.assign(static_cast<std::size_t>(maxBlock), 0.0f);
    discard.assign(static_cast<std::size_t>(maxBlock), 0.0f);
    // The 64 pointers share one buffer, which is enough because findBuses limits a bus to 64
    // channels.
    silentChannels.assign(64, silence.data());
    discardChannels.assign(64, discard.data());
    prepared = true;
}

// Processing is switched on inside the active state and off before leaving it, as VST 3 requires.
// Asking for the present state does nothing, so repeated calls are harmless.
void Vst3Plugin::setActive(bool on)
{
    if (on == active) return;
    if (on) {
        component->setActive(1);
        processor->setProcessing(1);
    } else {
        processor->setProcessing(0);
        component->setActive(0);
    }
    active = on;
}

// Returns -1 for an id outside the host's list, such as a hidden parameter; callers have to check
// for it.
VstInt32 Vst3Plugin::indexOf(ParamID id) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return static_cast<VstInt32>(i);
    return -1;
}

// `known` is the value the processor has, or will have once `pending` is delivered.
// sendChangedValues compares against it to find what the controller changed by itself.
void Vst3Plugin::noteKnown(ParamID id, double value)
{
    const VstInt32 index = indexOf(id);
    if (index >= 0) parameters[static_cast<std::size_t>(index)].known = value;
}

// Runs when the controller announces new values without naming them. Those differing from `known`
// are queued: known 0.5 and now 0.7 gives one change to 0.7. The program parameter is passed over,
// so no program is chosen again by this route.
void Vst3Plugin::sendChangedValues()
{
    for (Parameter& parameter : parameters) {
        if (static_cast<std::int64_t>(parameter.id) == programParameter) continue;
        const double value = controller->getParamNormalized(parameter.id);
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (value == parameter.known || !(value >= 0.0 && value <= 1.0)) continue;
        parameter.known = value;
        pending.push_back({parameter.id, value, 0});
    }
}

VstInt32 Vst3Plugin::program() { return currentProgram; }

// Program 3 of 8 becomes the value 3/7, the inverse of the rounding used elsewhere; a lone program
// is 0. An index out of range, or a plug-in without a program parameter, changes nothing.
void Vst3Plugin::setProgram(VstInt32 program)
{
    if (program < 0 || program >= programCount() || programParameter < 0) return;
    const double value = programCount() > 1 ? static_cast<double>(program) / (programCount() - 1) : 0.0;
    const auto id = static_cast<ParamID>(programParameter);
    noteKnown(id, value);
    // Queued before the controller is told. The controller may answer with a restart, and the
    // values that sends then stand behind the program change in `pending`.
    pending.push_back({id, value, 0});
    controller->setParamNormalized(id, value);
    currentProgram = program;
}

std::string Vst3Plugin::programName(VstInt32 program)
{
    return program >= 0 && program < programCount() ? programNames[static_cast<std::size_t>(program)] : "";
}

// Asks the controller for the live value instead of using `known`, which may lag behind changes
// the controller has not announced.
float Vst3Plugin::parameter(VstInt32 index)
{
    if (index < 0 || index >= parameterCount()) return 0.0f;
    return static_cast<float>(controller->getParamNormalized(parameters[static_cast<std::size_t>(index)].id));
}

void Vst3Plugin::setParameter(VstInt32 index, float value) { setParameterAt(index, value, 0); }

void Vst3Plugin::setParameterAt(VstInt32 index, float value, VstInt32 offset)
{
    // The comparison is written so that NaN is turned away along with values outside 0 to 1.
    if (index < 0 || index >= parameterCount() || !(value >= 0.0f && value <= 1.0f)) return;
    const ParamID id = parameters[static_cast<std::size_t>(index)].id;
    // A program choice at the start of a block goes through setProgram, which snaps it to a whole
    // program and keeps currentProgram right. With 8 programs, 0.5 times 7 is 3.5, rounds to 4 and
    // is sent as 4/7.
    if (static_cast<std::int64_t>(id) == programParameter && offset == 0) {
        const VstInt32 steps = std::max(programCount() - 1, 0);
        setProgram(static_cast<VstInt32>(std::lround(value * steps)));
        return;
    }
    // Noted before the controller hears of it: if it answers with a restart, the value is already
    // known and is not queued a second time.
    noteKnown(id, value);
    controller->setParamNormalized(id, value);
    // Not merged with earlier changes, unlike edits from the controller, so several points within
    // one block survive. The upper limit of the offset is applied in deliverPending, where the
    // block length is known.
    pending.push_back({id, value, std::max(offset, 0)});
}

std::string Vst3Plugin::parameterName(VstInt32 index)
{
    return index >= 0 && index < parameterCount() ? parameters[static_cast<std::size_t>(index)].title : "";
}

std::string Vst3Plugin::parameterLabel(VstInt32 index)
{
    return index >= 0 && index < parameterCount() ? parameters[static_cast<std::size_t>(index)].units : "";
}

std::string Vst3Plugin::parameterDisplay(VstInt32 index)
{
    if (index < 0 || index >= parameterCount()) return "";
    const ParamID id = parameters[static_cast<std::size_t>(index)].id;
    String128 text{};
    if (controller->getParamStringByValue(id, controller->getParamNormalized(id), text) != kResultOk) return "";
    return utf8Text(text, 128);
}

// Empties the previous block's changes first, so it has to run before queueMidi, which adds to the
// same queues. Nothing is held over for a later block: offset 600 in a block of 512 frames lands
// on 511. A change that finds no free queue is dropped.
void Vst3Plugin::deliverPending(VstInt32 frames)
{
    inputChanges.clear();
    for (const Change& change : pending) {
        if (ParamValueQueue* queue = inputChanges.queueFor(change.id))
            queue->addPoint(std::min(change.offset, std::max(frames - 1, 0)), change.value, nullptr);
    }
    pending.clear();
}

// Turns the waiting MIDI into what VST 3 knows: notes, poly pressure and system exclusive become
// events, while controllers, channel pressure, pitch bend and program changes become parameter
// points. Event memory belongs to the caller and is read here, once.
void Vst3Plugin::queueMidi(VstInt32 frames)
{
    inputEvents.clear();
    if (!pendingEvents) return;
    const VstInt32 last = std::max(frames - 1, 0);
    for (VstInt32 i = 0; i < pendingEvents->numEvents; ++i) {
        const VstEvent* event = pendingEvents->events[i];
        if (!event) continue;
        Event out{};
        out.busIndex = 0;
        // Keeps the event inside the block; in an empty block it lands on 0.
        out.sampleOffset = std::clamp(event->deltaFrames, 0, last);
        if (event->type == kVstSysExType) {
            const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
            if (!sysex->sysexDump || sysex->dumpBytes <= 0) continue;
            out.type = Event::kDataEvent;
            out.data.size = static_cast<uint32>(sysex->dumpBytes);
            out.data.type = 0;
            // The event carries a pointer to the caller's bytes, not a copy, so the dump must stay
            // in place until the process call has returned.
            out.data.bytes = reinterpret_cast<const uint8*>(sysex->sysexDump);
            if (eventInputs > 0) inputEvents.addEvent(&out);
            continue;
        }
        if (event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const auto status = static_cast<std::uint8_t>(midi->midiData[0]);
        const auto data1 = static_cast<std::uint8_t>(midi->midiData[1] & 0x7F);
        const auto data2 = static_cast<std::uint8_t>(midi->midiData[2] & 0x7F);
        const int channel = status & 0x0F;
        int controllerNumber = -1;
        double value = 0.0;
        switch (status & 0xF0) {
        case 0x90:
        case 0x80:
            // A note-on with velocity 0 is a note-off by MIDI convention. Velocity 64 becomes
            // 64/127, about 0.504. The note id -1 means none is given, so notes are matched by
            // channel and pitch.
            if ((status & 0xF0) == 0x90 && data2 > 0) {
                out.type = Event::kNoteOnEvent;
                out.noteOn = NoteOnEvent{static_cast<int16>(channel), static_cast<int16>(data1), 0.0f, data2 / 127.0f, 0, -1};
            } else {
                out.type = Event::kNoteOffEvent;
                out.noteOff = NoteOffEvent{static_cast<int16>(channel), static_cast<int16>(data1), data2 / 127.0f, -1, 0.0f};
            }
            if (eventInputs > 0) inputEvents.addEvent(&out);
            continue;
        case 0xA0:
            out.type = Event::kPolyPressureEvent;
            out.polyPressure = PolyPressureEvent{static_cast<int16>(channel), static_cast<int16>(data1), data2 / 127.0f, -1};
            if (eventInputs > 0) inputEvents.addEvent(&out);
            continue;
        case 0xB0: controllerNumber = data1, value = data2 / 127.0; break;
        case 0xD0: controllerNumber = 128, value = data1 / 127.0; break;
        // Pitch bend is a 14-bit number with its high seven bits in the second data byte. The
        // centre, 64 and 0, is 8192, which gives about 0.50003.
        case 0xE0: controllerNumber = 129, value = ((data2 << 7) | data1) / 16383.0; break;
        case 0xC0:
            // A program change moves the program-change parameter, as hosts map it.
            if (programParameter >= 0 && data1 < programCount()) {
                if (ParamValueQueue* queue = inputChanges.queueFor(static_cast<ParamID>(programParameter)))
                    queue->addPoint(out.sampleOffset,
                                    programCount() > 1 ? static_cast<double>(data1) / (programCount() - 1) : 0.0,
                                    nullptr);
            }
            continue;
        default: continue;
        }
        // VST 3 has no input event for these messages, so they reach the plug-in through the
        // mapping or not at all. They do not need an event input.
        const std::int64_t id = midiMapping(channel, controllerNumber);
        if (id < 0) continue;
        if (ParamValueQueue* queue = inputChanges.queueFor(static_cast<ParamID>(id)))
            queue->addPoint(out.sampleOffset, value, nullptr);
    }
    // The list is used for one block; keeping the pointer would replay the events and read memory
    // the caller may have reused.
    pendingEvents = nullptr;
}

// Brings the host's side up to date with what the processor reported, so displays and later
// comparisons see its values. Both output lists are emptied at the end, so the next block starts
// clean; the plug-in's outgoing events go no further.
void Vst3Plugin::takeOutputChanges()
{
    // The last point of each queue is where the parameter ends the block.
    for (int32 i = 0; i < outputChanges.getParameterCount(); ++i) {
        IParamValueQueue* queue = outputChanges.getParameterData(i);
        const int32 points = queue ? queue->getPointCount() : 0;
        int32 offset = 0;
        ParamValue value = 0;
        if (points <= 0 || queue->getPoint(points - 1, &offset, &value) != kResultOk) continue;
        const ParamID id = queue->getParameterId();
        noteKnown(id, value);
        controller->setParamNormalized(id, value);
        if (static_cast<std::int64_t>(id) == programParameter && programCount() > 1)
            currentProgram = static_cast<VstInt32>(std::lround(value * (programCount() - 1)));
    }
    outputChanges.clear();
    outputEvents.clear();
}

// The process call shared by both ways in. Lists may be null, as processBlock passes for events.
// `frames` must not exceed maxBlock, since the silent and discard buffers are that long; both
// callers clamp it.
tresult Vst3Plugin::runProcess(float** inputs, float** outputs, VstInt32 frames, IParameterChanges* changes,
                               IParameterChanges* sentBack, IEventList* events, IEventList* eventsOut)
{
    const auto place = [this](Bus& bus, float** channels, bool input) {
        if (!bus.active) {
            // Refilled for each inactive input bus in every block, since the plug-in gets a
            // writable pointer and may have used the buffer as scratch space.
            if (input) std::fill(silence.begin(), silence.end(), 0.0f);
            bus.buffers.channelBuffers32 = input ? silentChannels.data() : discardChannels.data();
        } else {
            // Steps over the channels of the active buses before this one. Null is allowed for a
            // caller without channels on this side.
            bus.buffers.channelBuffers32 = channels ? channels + bus.firstChannel : nullptr;
        }
    };
    for (Bus& bus : inputBuses) place(bus, inputs, true);
    for (Bus& bus : outputBuses) place(bus, outputs, false);
    // At most 64 buses a side (findBuses), so the block's records live on the stack.
    AudioBusBuffers in[64], out[64];
    // The records are copied, not the samples, so anything the plug-in writes into a record, such
    // as its silence flags, is gone after the block.
    for (std::size_t i = 0; i < inputBuses.size(); ++i) in[i] = inputBuses[i].buffers;
    for (std::size_t i = 0; i < outputBuses.size(); ++i) out[i] = outputBuses[i].buffers;

    context.state = kContextState;
    context.sampleRate = rate;
    context.projectTimeSamples = framesDone;
    context.continousTimeSamples = framesDone;
    context.tempo = kTempo;
    // Position in quarter notes: after 48000 frames at 48000 Hz one second has passed, which at
    // 120 beats a minute is 2.0.
    context.projectTimeMusic = static_cast<double>(framesDone) / rate * kTempo / 60.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;

    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = static_cast<int32>(inputBuses.size());
    data.numOutputs = static_cast<int32>(outputBuses.size());
    data.inputs = inputBuses.empty() ? nullptr : in;
    data.outputs = outputBuses.empty() ? nullptr : out;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = sentBack;
    data.inputEvents = events;
    data.outputEvents = eventsOut;
    data.processContext = &context;
    const tresult result = processor->process(&data);
    // Advances whether or not the call succeeded, so time moves on steadily for the next block.
    framesDone += frames;
    return result;
}

// Pending changes go first, then MIDI, then the process call, and last the plug-in's answers. A
// block longer than prepare allowed is cut to maxBlock, and the frames beyond it are not written.
bool Vst3Plugin::processReplacing(float** inputs, float** outputs, VstInt32 frames)
{
    frames = std::clamp(frames, 0, maxBlock);
    deliverPending(frames);
    queueMidi(frames);
    const tresult result =
        runProcess(inputs, outputs, frames, &inputChanges, &outputChanges, &inputEvents, &outputEvents);
    // Done before the result is checked, so a failed block leaves no stale output changes for the
    // next one.
    takeOutputChanges();
    // Outputs the plug-in may not have written are no result to go on with.
    if (result != kResultOk)
        throw std::runtime_error("the plug-in's process call failed (blocks of " + std::to_string(frames) + " frames)");
    return true;
}

// For callers that bring their own parameter changes. Pending values and MIDI stay waiting for the
// next processReplacing. The parameter `outputChanges` hides the member of that name, and what the
// plug-in sends back is left to the caller to read.
tresult Vst3Plugin::processBlock(float** inputs, float** outputs, VstInt32 frames, IParameterChanges* changes,
                                 IParameterChanges* outputChanges)
{
    return runProcess(inputs, outputs, std::clamp(frames, 0, maxBlock), changes, outputChanges, nullptr, nullptr);
}

// Shares one list with takeEditorCalls, and taking empties it: a call fetched through one is not
// seen by the other.
std::vector<HandlerCall> Vst3Plugin::takeHandlerCalls() { return handler.take(); }

// Reports the edits in the form of VST 2 host calls. Their values are already on the way to the
// processor through onEdit, so a receiver need not send them back.
std::vector<HostCall> Vst3Plugin::takeEditorCalls()
{
    std::vector<HostCall> calls;
    for (const HandlerCall& call : handler.take()) {
        HostCall out;
        out.index = indexOf(call.id);
        if (out.index < 0) continue;
        switch (call.kind) {
        case HandlerCall::Kind::beginEdit: out.opcode = audioMasterBeginEdit; break;
        case HandlerCall::Kind::endEdit: out.opcode = audioMasterEndEdit; break;
        case HandlerCall::Kind::performEdit:
            out.opcode = audioMasterAutomate;
            out.opt = static_cast<float>(call.value);
            break;
        // Other kinds keep flags or list ids in `id`, which may happen to equal a parameter's id;
        // leaving them out here keeps such a chance match from becoming an edit.
        default: continue;
        }
        calls.push_back(out);
    }
    return calls;
}

// `bytes` is replaced on success only, so a caller keeps its old data if the component refuses.
bool Vst3Plugin::saveState(std::vector<std::uint8_t>& bytes, std::string& error, std::int32_t largestStep)
{
    MemoryStream stream({}, largestStep);
    const tresult result = component->getState(&stream);
    if (result != kResultOk) {
        error = "the component refused to hand out its state (result " + std::to_string(result) + ")";
        return false;
    }
    bytes = stream.bytes();
    return true;
}

// The component takes the state first, since a refusal must leave the controller untouched.
// Afterwards the known values and the current program are read anew from the controller, and a
// later restart then sends just what changed since the load.
bool Vst3Plugin::loadState(const std::vector<std::uint8_t>& bytes, std::string& error, std::int32_t largestStep)
{
    MemoryStream stream(bytes, largestStep);
    const tresult result = component->setState(&stream);
    if (result != kResultOk) {
        error = "the component refused the state (result " + std::to_string(result) + ")";
        return false;
    }
    // The controller reads the same bytes from a stream of its own.
    MemoryStream again(bytes, largestStep);
    controller->setComponentState(&again);
    // The processor holds these values already.
    for (Parameter& parameter : parameters) parameter.known = controller->getParamNormalized(parameter.id);
    if (programParameter >= 0 && programCount() > 1)
        currentProgram = static_cast<VstInt32>(std::lround(
            controller->getParamNormalized(static_cast<ParamID>(programParameter)) * (programCount() - 1)));
    return true;
}

// The controller's own state, such as view settings, is separate from the component's and has to
// be saved beside it for a full restore.
bool Vst3Plugin::saveControllerState(std::vector<std::uint8_t>& bytes, std::string& error)
{
    MemoryStream stream;
    const tresult result = controller->getState(&stream);
    if (result != kResultOk) {
        error = "the controller refused to hand out its state (result " + std::to_string(result) + ")";
        return false;
    }
    bytes = stream.bytes();
    return true;
}

// `known` is left alone here, so if the controller then announces changed values, those that
// differ are queued for the processor.
bool Vst3Plugin::loadControllerState(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    MemoryStream stream(bytes);
    const tresult result = controller->setState(&stream);
    if (result != kResultOk) {
        error = "the controller refused its state (result " + std::to_string(result) + ")";
        return false;
    }
    return true;
}

}  // namespace vsthost
