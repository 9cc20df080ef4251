/*
 * Presents one effect to a VST 3 host as component, audio processor and edit controller in a
 * single reference-counted object. process gathers the block's points in blockEvents, runs the
 * effect through bypass and closes the block on news, the shared outlet towards the host's handler
 * and the editor. Saved state is read under a size limit and is either the effect's own record or
 * a VST 2 bank in its container. setupProcessing has to come before setActive, since activation
 * prepares bypass with the rate and block size stored there.
 */
#include "vst3/effect_component.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "edge/program_state.h"
#include "edge/stream_io.h"
#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "platform/vst3/view.h"
#include "vst3/identity.h"
#include "vst3/interface_answer.h"
#include "vst3/parameter_layout.h"
#include "vst3/plug_view.h"
#include "vst3/state_stream.h"
#include "vst3/text16.h"
#include "vst3/vst2_bank_container.h"

namespace vst3plugin {
namespace {

using namespace vst3;

constexpr int32 kEventChannels = 16;
// More than our record or the VST 2 module's bank in its container.
constexpr std::size_t kStateLimit = 64 * 1024;

}  // namespace

// Null means either no memory for the object or an effect that is not usable; in the second case
// the object is given up through release.
EffectComponent* EffectComponent::create()
{
    auto* component = new (std::nothrow) EffectComponent();
    if (component && !component->effect.usable()) {
        component->release();
        return nullptr;
    }
    return component;
}

EffectComponent::EffectComponent() : effect(&news), blockEvents(effect), controller(effect, &news)
{
    news.watch(blockEvents);
    createEditor();
    for (std::int32_t i = 0; i < kNumParameters; ++i) defaults[static_cast<std::size_t>(i)] = effect.getParameter(i);
}

EffectComponent::~EffectComponent()
{
    // The editor reads the effect: it goes first.
    effect.setEditorListener(nullptr);
    editor.reset();
    news.setHandler(nullptr);
    if (hostContext) hostContext->release();
}

void EffectComponent::createEditor()
{
    editor = makeEffectEditor(controller);
    // news learns of the editor before the effect starts reporting to news, so no report arrives
    // ahead of its target. createView tests for a null editor.
    news.setEditor(editor.get());
    effect.setEditorListener(&news);
    news.settle();
}

tresult VST3_API EffectComponent::queryInterface(const TUID iid, void** object)
{
    if (!object) return kInvalidArgument;
    *object = nullptr;
    // Several base interfaces lead to FUnknown, so the cast names one of them. Answering through
    // the same base each time keeps the object's identity pointer constant, as COM rules ask.
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPluginBase::iid) || sameUid(iid, IComponent::iid))
        return answerWith(static_cast<IComponent*>(this), object);
    if (sameUid(iid, IAudioProcessor::iid)) return answerWith(static_cast<IAudioProcessor*>(this), object);
    if (sameUid(iid, IEditController::iid)) return answerWith(static_cast<IEditController*>(this), object);
    if (sameUid(iid, IMidiMapping::iid)) return answerWith(static_cast<IMidiMapping*>(this), object);
    if (sameUid(iid, IUnitInfo::iid)) return answerWith(static_cast<IUnitInfo*>(this), object);
    if (sameUid(iid, IConnectionPoint::iid)) return answerWith(static_cast<IConnectionPoint*>(this), object);
    return kNoInterface;
}

uint32 VST3_API EffectComponent::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3_API EffectComponent::release()
{
    // The release half publishes this thread's writes, and the acquire half lets the last holder
    // see them before deleting. left is a local because members are gone after the delete.
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult VST3_API EffectComponent::initialize(FUnknown* context)
{
    // Calls nest: only the first takes the context, and after two of them the first terminate
    // merely counts down from 2 to 1.
    if (initializations++ > 0) return kResultOk;
    if (context) {
        context->addRef();
        hostContext = context;
    }
    return kResultOk;
}

tresult VST3_API EffectComponent::terminate()
{
    if (initializations == 0 || --initializations > 0) return kResultOk;
    news.setHandler(nullptr);
    // The exchange leaves hostContext null, so the destructor does not release it a second time.
    if (hostContext) std::exchange(hostContext, nullptr)->release();
    return kResultOk;
}

// No controller of another class: this object is it.
tresult VST3_API EffectComponent::getControllerClassId(TUID) { return kResultFalse; }

tresult VST3_API EffectComponent::setIoMode(IoMode) { return kResultOk; }

int32 VST3_API EffectComponent::getBusCount(MediaType type, BusDirection dir)
{
    if (type == kAudio && (dir == kInput || dir == kOutput)) return 1;
    if (type == kEvent && dir == kInput) return 1;
    return 0;
}

tresult VST3_API EffectComponent::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus)
{
    // getBusCount gives 0 or 1 for a type and direction, so index 0 with a non-zero count is the
    // one valid request.
    if (!bus || index != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    std::memset(bus, 0, sizeof *bus);
    bus->mediaType = type;
    bus->direction = dir;
    bus->busType = kMain;
    bus->flags = BusInfo::kDefaultActive;
    if (type == kAudio) {
        bus->channelCount = 2;
        copyToUtf16(bus->name, dir == kInput ? "Input" : "Output");
    } else {
        bus->channelCount = kEventChannels;
        copyToUtf16(bus->name, "MIDI Input");
    }
    return kResultOk;
}

tresult VST3_API EffectComponent::getRoutingInfo(RoutingInfo*, RoutingInfo*) { return kNotImplemented; }

// Nothing depends on a bus being switched on: each block says what it holds
// (one without input buffers runs on silence).
tresult VST3_API EffectComponent::activateBus(MediaType type, BusDirection dir, int32 index, TBool)
{
    return index != 0 || getBusCount(type, dir) == 0 ? kInvalidArgument : kResultOk;
}

tresult VST3_API EffectComponent::setActive(TBool state)
{
    const bool on = state != 0;
    // Repeated calls with the same state stop here, so prepare, resume and suspend run only on a
    // real change.
    if (on == active) return kResultOk;
    active = on;
    if (on) {
        bypass.prepare(sampleRate, maxBlock);
        effect.resume();
    } else {
        effect.suspend();
    }
    return kResultOk;
}

tresult EffectComponent::saveComponentState(IBStream* state)
{
    if (!state) return kInvalidArgument;
    const std::vector<std::uint8_t> record = captureProgramState(effect);
    if (record.empty()) return kInternalError;
    return writeWholeStream(StreamWriter{*state}, record) ? kResultOk : kResultFalse;
}

tresult EffectComponent::loadComponentState(IBStream* state)
{
    if (!state) return kInvalidArgument;
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeStream(StreamReader{*state}, kStateLimit);
    if (!bytes) return kResultFalse;
    bool taken = false;
    {
        // Lives until the inner brace closes, so it covers the whole load and has ended by the
        // time flushNames runs.
        const HostNews::Quiet quiet(news);
        // This test alone decides the path: a container that yields no bank is refused, not tried
        // again as a record.
        if (looksLikeVst2Container(*bytes)) {
            const auto bank = vst2BankChunk(*bytes, kVst2UniqueId, kBankImageSize);
            if (bank) effect.setChunk(bank->data(), static_cast<std::int32_t>(bank->size()), false);
            taken = bank.has_value();
        } else {
            taken = restoreProgramState(effect, *bytes);
        }
    }
    news.flushNames();
    return taken ? kResultOk : kResultFalse;
}

tresult VST3_API EffectComponent::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts)
{
    const bool stereo = numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == SpeakerArr::kStereo &&
                        outputs[0] == SpeakerArr::kStereo;
    return stereo ? kResultOk : kResultFalse;
}

tresult VST3_API EffectComponent::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arrangement)
{
    if (!arrangement || index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
    *arrangement = SpeakerArr::kStereo;
    return kResultOk;
}

tresult VST3_API EffectComponent::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

uint32 VST3_API EffectComponent::getLatencySamples() { return 0; }

// The voice runs on its own modulation, so silence in never silences it.
uint32 VST3_API EffectComponent::getTailSamples() { return kInfiniteTail; }

tresult VST3_API EffectComponent::setupProcessing(ProcessSetup* setup)
{
    if (!setup || setup->symbolicSampleSize != kSample32) return kResultFalse;
    const double rate = setup->sampleRate;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    // Everything is checked before anything is stored, so a refused setup leaves the previous one
    // in force.
    if (!(rate > 0.0 && rate < 10.0e6) || setup->maxSamplesPerBlock <= 0) return kResultFalse;
    effect.setSampleRate(static_cast<float>(rate));
    sampleRate = rate;
    maxBlock = setup->maxSamplesPerBlock;
    return kResultOk;
}

// The blocks themselves say when processing runs: nothing to keep.
tresult VST3_API EffectComponent::setProcessing(TBool) { return kResultOk; }

// Audio thread: the points in time order through the effect's MIDI walk,
// then the block; a block of no frames only takes its points.
tresult VST3_API EffectComponent::process(ProcessData* data)
{
    if (!data) return kInvalidArgument;
    const int32 frames = data->numSamples;
    // A block of no frames touches no buffers, so its sample size does not matter.
    if (frames < 0 || (frames > 0 && data->symbolicSampleSize != kSample32)) return kResultFalse;
    news.beginBlock();
    blockEvents.collect(data->inputParameterChanges, frames);
    // The block's last bypass point is handed over before its first frame is processed, whatever
    // offset the point had.
    if (blockEvents.bypassPoint() != BlockEvents::kNoBypassPoint) bypass.setBypassed(blockEvents.bypassPoint() == 1);
    if (frames == 0) {
        blockEvents.applyAll();
    } else if (data->numOutputs > 0 && data->outputs && data->outputs[0].numChannels >= 2 &&
               data->outputs[0].channelBuffers32 && data->outputs[0].channelBuffers32[0] &&
               data->outputs[0].channelBuffers32[1]) {
        float* const* outputs = data->outputs[0].channelBuffers32;
        // Starts from the outputs, so that without usable input buffers the silence written below
        // is read in place.
        const float* inputs[2] = {outputs[0], outputs[1]};
        const AudioBusBuffers* in = data->numInputs > 0 ? data->inputs : nullptr;
        if (in && in->numChannels >= 2 && in->channelBuffers32 && in->channelBuffers32[0] && in->channelBuffers32[1]) {
            inputs[0] = in->channelBuffers32[0];
            inputs[1] = in->channelBuffers32[1];
        } else {
            // No input: silence, in place (the engine reads each sample before writing it).
            std::fill_n(outputs[0], frames, 0.0f);
            std::fill_n(outputs[1], frames, 0.0f);
        }
        // The list has to be with the effect before bypass.process runs it, because the points are
        // applied during that run.
        effect.processEvents(&blockEvents);
        bypass.process(effect, inputs, outputs, frames);
        data->outputs[0].silenceFlags = 0;
    }
    // With frames but no usable stereo output the effect did not run, so waiting parameter and
    // program points are applied here and not lost. endBlock follows, so it comes after these
    // changes as well.
    blockEvents.finish();
    news.endBlock(effect, data->outputParameterChanges, frames);
    return kResultOk;
}

tresult VST3_API EffectComponent::setComponentState(IBStream* state)
{
    if (!state) return kInvalidArgument;
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeStream(StreamReader{*state}, kStateLimit);
    if (!bytes) return kResultFalse;
    // Checks the bytes and restores nothing: component and controller are one object, and
    // loadComponentState is where state is applied.
    const bool ours = decodeState(*bytes).has_value() || vst2BankChunk(*bytes, kVst2UniqueId, kBankImageSize);
    return ours ? kResultOk : kResultFalse;
}

// The controller keeps nothing of its own; whatever a host hands back (an
// empty stream, or one already read to its end) is taken.
tresult EffectComponent::loadControllerState(IBStream*) { return kResultOk; }
tresult EffectComponent::saveControllerState(IBStream*) { return kResultOk; }

tresult VST3_API EffectComponent::setComponentHandler(IComponentHandler* handler)
{
    news.setHandler(handler);
    return kResultOk;
}

IPlugView* VST3_API EffectComponent::createView(FIDString name)
{
    // A null name counts as the editor and is tested before strcmp, which must not be given null.
    if (!editor || (name && std::strcmp(name, vst3::kEditor) != 0)) return nullptr;
    return PlugView::create(*static_cast<IComponent*>(this), viewLives, *editor, news, hostContext);
}

tresult VST3_API EffectComponent::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                              CtrlNumber midiControllerNumber, ParamID* id)
{
    // On refusal the id is left unwritten. A point on the parameter given out here comes back
    // through BlockEvents::add as a control change for that channel and controller.
    if (!id || busIndex != 0 || channel < 0 || channel >= kMidiChannels || midiControllerNumber < 0 ||
        midiControllerNumber >= kMidiControllers)
        return kResultFalse;
    *id = controllerParamId(channel, midiControllerNumber);
    return kResultOk;
}

// There is no separate controller object to exchange messages with, so these three calls succeed
// and do nothing.
tresult VST3_API EffectComponent::connect(IConnectionPoint*) { return kResultOk; }
tresult VST3_API EffectComponent::disconnect(IConnectionPoint*) { return kResultOk; }
tresult VST3_API EffectComponent::notify(IMessage*) { return kResultOk; }

}  // namespace vst3plugin
