/*
 * Carries parameter values, MIDI and audio between a CLAP host and the effect. Host parameter
 * events reach the effect in process or flush, while the editor's edits wait in an outbox that the
 * same two calls drain. Both calls keep one order: accept restored values, send the editor's
 * changes, apply the host's, then report whatever else moved. The heard array, the value the host
 * last knew for each parameter, is what tells those last moves apart. Requests for the main thread
 * travel as atomic flags, set first and then collected by onMainThread. init has to run before the
 * host is called back, and activate before process.
 */
#include "clap/clap_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "clap/clap_gui.h"
#include "editor/editor_creation.h"

namespace clapedge {

namespace {

// Gives null both for a host without the lookup function and for an extension it does not offer,
// so callers test one pointer. The cast is unchecked: Table must be the type that belongs to id.
template <typename Table>
const Table* hostExtension(const clap::Host* host, const char* id)
{
    return host && host->getExtension ? static_cast<const Table*>(host->getExtension(host, id)) : nullptr;
}

// The -1 in note, port, channel and key is CLAP's wildcard: the value applies to the whole
// plug-in, not to one voice.
clap::EventParamValue parameterEvent(std::int32_t index, float value, std::uint32_t time, std::uint32_t flags)
{
    clap::EventParamValue event{};
    event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventParamValue, flags};
    event.paramId = static_cast<clap::Id>(index);
    event.noteId = -1;
    event.portIndex = event.channel = event.key = -1;
    event.value = value;
    return event;
}

// Time is always 0, like the editor's values in sendEditorChanges, so begin, values and end keep
// their queue order within the block.
clap::EventParamGesture gestureEvent(std::int32_t index, bool begin)
{
    clap::EventParamGesture event{};
    event.header = {sizeof event, 0, clap::kCoreEventSpace,
                    begin ? clap::kEventParamGestureBegin : clap::kEventParamGestureEnd, 0};
    event.paramId = static_cast<clap::Id>(index);
    return event;
}

}  // namespace

// The effect receives this as its host while the object is still being built, so reports may
// arrive early; initialised is still false then, and stateChanged only sets its flag. The table's
// function pointers are left for the factory to fill.
ClapEffect::ClapEffect(const clap::Host* host)
    : hostTable(host), effect(this), controller(effect, this)
{
    table.desc = nullptr;
    table.pluginData = this;
    editor = makeEffectEditor(controller);
    editorListener = editor.get();
    editorWindow = std::make_unique<ClapGui>(*this, editor.get());
    effect.setEditorListener(this);
    // Starting heard at the effect's own values means the first block reports only what has moved
    // since construction.
    for (std::int32_t i = 0; i < kNumParameters; ++i)
        heard[std::size_t(i)] = defaults[std::size_t(i)] = effect.getParameter(i);
}

ClapEffect::~ClapEffect()
{
    // The window goes first: it reads the editor, which reads the effect.
    editorWindow.reset();
    // Detached before the editor is destroyed, so the effect no longer reports to this object,
    // which would pass the call on to the editor.
    effect.setEditorListener(nullptr);
    editor.reset();
}

bool ClapEffect::init()
{
    // Without an editor (no memory for its skin) the plug-in runs on, as one that has none.
    if (!effect.usable() || !editorWindow) return false;
    // Extensions are looked up here and not in the constructor, because CLAP lets a plug-in query
    // its host only from init on. Each may be null, and its users test for that.
    params = hostExtension<clap::HostParams>(hostTable, clap::kExtParams);
    state = hostExtension<clap::HostState>(hostTable, clap::kExtState);
    log = hostExtension<clap::HostLog>(hostTable, clap::kExtLog);
    threadCheck = hostExtension<clap::HostThreadCheck>(hostTable, clap::kExtThreadCheck);
    timers = hostExtension<clap::HostTimerSupport>(hostTable, clap::kExtTimerSupport);
    fds = hostExtension<clap::HostPosixFdSupport>(hostTable, clap::kExtPosixFdSupport);
    guiHost = hostExtension<clap::HostGui>(hostTable, clap::kExtGui);
    initialised = true;
    return true;
}

void ClapEffect::warn(const char* text) const
{
    if (log && log->log) log->log(hostTable, clap::kLogWarning, text);
}

// The flag is raised before logging, so a host that keeps calling from the wrong thread gets one
// line, not one per call. A host without the thread check is never warned.
void ClapEffect::checkMainThread(const char* call)
{
    if (threadWarned || !threadCheck || !threadCheck->isMainThread || threadCheck->isMainThread(hostTable)) return;
    threadWarned = true;
    char text[160];
    std::snprintf(text, sizeof text, "Vexmora: %s was called off the host's main thread", call);
    if (log && log->log) log->log(hostTable, clap::kLogHostMisbehaving, text);
}

bool ClapEffect::activate(double sampleRate, std::uint32_t, std::uint32_t maxFrames)
{
    checkMainThread("activate");
    // A second activate without a deactivate is refused, as is a rate that is NaN, infinite, zero
    // or negative. The refusal comes before anything is changed.
    if (active || !std::isfinite(sampleRate) || sampleRate <= 0.0) return false;
    effect.setSampleRate(static_cast<float>(sampleRate));
    // The host's unsigned frame count is capped at INT32_MAX, so the conversion to a signed count
    // cannot turn negative.
    bypass.prepare(sampleRate, static_cast<std::int32_t>(std::min<std::uint32_t>(maxFrames, INT32_MAX)));
    effect.resume();
    active = true;
    return true;
}

void ClapEffect::deactivate()
{
    if (!active) return;
    effect.suspend();
    active = false;
}

// The blocks themselves say when processing runs: nothing to keep.
bool ClapEffect::startProcessing() { return active; }

void ClapEffect::stopProcessing() {}

// The engine keeps no voices to clear: it carries on as a VST 2 host's
// switch-off and on leave it.
void ClapEffect::reset() { effect.dropPendingEvents(); }

void ClapEffect::applyParameterEvent(const clap::EventHeader& header)
{
    // The size test comes before the cast: a header announcing less than a full value event would
    // otherwise be read past its end.
    if (header.spaceId != clap::kCoreEventSpace || header.type != clap::kEventParamValue ||
        header.size < sizeof(clap::EventParamValue))
        return;
    const auto& change = reinterpret_cast<const clap::EventParamValue&>(header);
    // The bypass id lies just past the effect's parameters, so it is handled before the index
    // check would reject it. A value of 0.5 switches bypass on, 0.49 off. It has no slot in heard,
    // so it is never echoed to the host.
    if (change.paramId == kBypassId) {
        bypass.setBypassed(change.value >= 0.5);
        return;
    }
    if (!isParameterIndex(static_cast<std::int32_t>(change.paramId))) return;
    const auto index = static_cast<std::int32_t>(change.paramId);
    // The value is the host's: the effect clamps it and drops what is no number.
    effect.setParameter(index, static_cast<float>(change.value));
    // Read back rather than copied from the event: if the effect clamped the value, heard holds
    // the clamped one and sendOwnChanges does not report the host's own change back to it.
    heard[std::size_t(index)] = effect.getParameter(index);
}

void ClapEffect::takeRestoredValues()
{
    // The exchange takes the flag and clears it in one step, so one restore is accepted once. The
    // host supplied these values itself, hence they count as heard and are not sent as changes.
    if (!hostRestored.exchange(false)) return;
    for (std::int32_t i = 0; i < kNumParameters; ++i) heard[std::size_t(i)] = effect.getParameter(i);
}

void ClapEffect::sendEditorChanges(const clap::OutputEvents& out)
{
    EditorChange change;
    // Drains the queue in order, so a gesture's begin, values and end leave as they were made. The
    // event is a local, since the host copies it during tryPush.
    while (outbox.pop(change)) {
        if (change.kind == EditorChange::kValue) {
            const clap::EventParamValue event = parameterEvent(change.index, change.value, 0, 0);
            out.tryPush(&out, &event.header);
            heard[std::size_t(change.index)] = change.value;
        } else {
            const clap::EventParamGesture event = gestureEvent(change.index, change.kind == EditorChange::kBegin);
            out.tryPush(&out, &event.header);
            if (change.kind == EditorChange::kEnd) {
                // What the gesture left is what the host heard.
                heard[std::size_t(change.index)] = effect.getParameter(change.index);
                // Cleared only once the end event has been offered and heard is up to date;
                // clearing it sooner would let sendOwnChanges send the gesture's last value again
                // as an unrecorded one.
                editing[std::size_t(change.index)].store(false, std::memory_order_relaxed);
            }
        }
    }
}

// A learned controller or a program change moved values the host did not
// set: it hears them, marked not to be recorded (it records the MIDI).
void ClapEffect::sendOwnChanges(const clap::OutputEvents& out, std::uint32_t time)
{
    for (std::int32_t i = 0; i < kNumParameters; ++i) {
        if (editing[std::size_t(i)].load(std::memory_order_relaxed)) continue;
        const float now = effect.getParameter(i);
        float& known = heard[std::size_t(i)];
        // Compares bits, not numbers: a NaN equals itself here and is not sent anew in every
        // block, as it would be with !=.
        if (std::memcmp(&now, &known, sizeof now) == 0) continue;
        const clap::EventParamValue event = parameterEvent(i, now, time, clap::kEventDontRecord);
        // If the host's list is full, heard keeps the old value, so the difference is found and
        // sent again next time.
        if (out.tryPush(&out, &event.header)) known = now;
    }
}

// Processes frames from up to, but not including, to. With from 64 and to 256, the channel
// pointers move on by 64 and 192 frames are processed. The MIDI list is limited to the events
// between firstEvent and lastEvent and is given the stretch's start.
void ClapEffect::runStretch(const clap::Process& block, std::uint32_t from, std::uint32_t to,
                            std::uint32_t firstEvent, std::uint32_t lastEvent)
{
    if (to <= from) return;
    const float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
        inputs[c] = block.audioInputs[0].data32[c] + from;
        outputs[c] = block.audioOutputs[0].data32[c] + from;
    }
    midi.reset(block.inEvents, firstEvent, lastEvent, from);
    effect.processEvents(&midi);
    bypass.process(effect, inputs, outputs, static_cast<std::int32_t>(to - from));
    // The host's event list is valid only during the process call, so the pointer is dropped here.
    midi.reset(nullptr, 0, 0, 0);
}

// The block runs in stretches between the host's parameter changes, each
// taken at its frame; MIDI acts at its frame inside its stretch.
clap::ProcessStatus ClapEffect::process(const clap::Process& block)
{
    // All checks come before any state changes: a block without two 32-bit channels each way is
    // refused with the outbox and the restore flag untouched.
    if (!active || !effect.usable()) return clap::kProcessError;
    const std::uint32_t frames = block.framesCount;
    if (block.audioInputsCount < 1 || block.audioOutputsCount < 1 || !block.audioInputs || !block.audioOutputs)
        return clap::kProcessError;
    const clap::AudioBuffer& in = block.audioInputs[0];
    const clap::AudioBuffer& out = block.audioOutputs[0];
    if (in.channelCount < 2 || out.channelCount < 2 || !in.data32 || !out.data32) return clap::kProcessError;
    for (int c = 0; c < 2; ++c)
        if (!in.data32[c] || !out.data32[c]) return clap::kProcessError;

    takeRestoredValues();
    if (block.outEvents) sendEditorChanges(*block.outEvents);

    const clap::InputEvents* events = block.inEvents;
    const std::uint32_t count = events && events->size ? events->size(events) : 0;
    std::uint32_t stretchStart = 0;
    std::uint32_t stretchFirst = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const clap::EventHeader* header = events->get(events, i);
        if (!header || header->type != clap::kEventParamValue || header->spaceId != clap::kCoreEventSpace) continue;
        // Clamped between the current stretch's start and the block's end, so stretches never run
        // backwards or past the buffers. In a block of 256 frames, changes at 64 and 300 give
        // stretches 0 to 64 and 64 to 256; the second change acts after the audio.
        const std::uint32_t at = std::min(std::max(header->time, stretchStart), frames);
        runStretch(block, stretchStart, at, stretchFirst, i);
        stretchStart = at;
        stretchFirst = i + 1;
        applyParameterEvent(*header);
    }
    runStretch(block, stretchStart, frames, stretchFirst, count);

    // Stamped with the last frame, 255 in a block of 256, because the values are read after the
    // whole block has run. This also keeps the output in time order behind the editor's events at
    // 0.
    if (block.outEvents) sendOwnChanges(*block.outEvents, frames > 0 ? frames - 1 : 0);
    return clap::kProcessContinue;
}

void ClapEffect::flush(const clap::InputEvents* in, const clap::OutputEvents* out)
{
    takeRestoredValues();
    if (out) sendEditorChanges(*out);
    const std::uint32_t count = in && in->size ? in->size(in) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const clap::EventHeader* header = in->get(in, i)) applyParameterEvent(*header);
    if (out) sendOwnChanges(*out, 0);
}

void ClapEffect::onMainThread()
{
    // Each flag is cleared before the host is called, so a change arriving during the call sets it
    // again and is not lost.
    if (programChanged.exchange(false) && params && params->rescan) params->rescan(hostTable, clap::kParamRescanValues);
    if (dirty.exchange(false) && state && state->markDirty) state->markDirty(hostTable);
}

// The flag is set before the callback is requested, so onMainThread finds it however soon it runs.
void ClapEffect::stateChanged()
{
    dirty = true;
    if (initialised && hostTable && hostTable->requestCallback) hostTable->requestCallback(hostTable);
}

void ClapEffect::queueEditorChange(const EditorChange& change)
{
    if (!isParameterIndex(change.index)) return;
    // A full outbox drops the change; a gesture whose end is lost ends here.
    if (!outbox.push(change) && change.kind == EditorChange::kEnd)
        editing[std::size_t(change.index)].store(false, std::memory_order_relaxed);
    if (initialised && params && params->requestFlush) params->requestFlush(hostTable);
}

void ClapEffect::automate(std::int32_t index, float value)
{
    // Queues the value as the effect now holds it, not the one passed in. An index out of range is
    // never used to read the effect, and queueEditorChange discards it.
    queueEditorChange({EditorChange::kValue, index, isParameterIndex(index) ? effect.getParameter(index) : value});
}
void ClapEffect::beginEdit(std::int32_t index)
{
    // Marked before the begin is queued, so a block running in between does not send the first
    // move as an unrecorded change.
    if (isParameterIndex(index)) editing[std::size_t(index)].store(true, std::memory_order_relaxed);
    queueEditorChange({EditorChange::kBegin, index, 0.0f});
}
// The editing mark stays up here; sendEditorChanges lowers it when the end goes out.
void ClapEffect::endEdit(std::int32_t index) { queueEditorChange({EditorChange::kEnd, index, 0.0f}); }

void ClapEffect::updateDisplay()
{
    // Set ahead of stateChanged, whose callback request may bring onMainThread at once on another
    // thread.
    programChanged = true;
    stateChanged();
}

void ClapEffect::setParameter(std::int32_t index, float value)
{
    // Null when no editor could be made. Only the view is updated here; the host learns of a moved
    // value through the comparison in sendOwnChanges.
    if (editorListener) editorListener->setParameter(index, value);
}
void ClapEffect::showCurrentProgram()
{
    if (editorListener) editorListener->showCurrentProgram();
}
void ClapEffect::setProgramEntry(std::int32_t index, const char* text)
{
    if (editorListener) editorListener->setProgramEntry(index, text);
    stateChanged();
}
void ClapEffect::refreshLearnViews()
{
    if (editorListener) editorListener->refreshLearnViews();
    stateChanged();
}
void ClapEffect::deferCommand(float value)
{
    if (editorListener) editorListener->deferCommand(value);
}

}  // namespace clapedge
