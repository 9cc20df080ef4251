/*
 * Turns one block's host parameter points into a time-ordered list that the effect walks as MIDI,
 * with settings and program choices applied between its entries. collect rebuilds the list before
 * each block, through takePoints, add and sortByOffset; at then answers the walk and applies what
 * lies before the index asked for. applied is the shared cursor: at, applyAll and finish move it
 * forward, so an entry is applied once, whichever of them reaches it.
 */
#include "vst3/block_events.h"

#include <algorithm>
#include <cstring>

#include "effect/effect.h"
#include "vst3/parameter_layout.h"

namespace vst3plugin {
namespace {

constexpr std::uint8_t kControlChange = 0xB0;
// A system byte the effect takes no action on: the walk waits for the entry's
// frame, then passes it over.
constexpr std::uint8_t kPassedOver = 0xF8;

}  // namespace

// Both entry arrays get their full capacity here, so collecting and sorting allocate nothing
// later. The controller values start at zero; the entries stay uninitialised until written.
BlockEvents::BlockEvents(Effect& owner)
    : effect(owner), entries(new Entry[kCapacity]), scratch(new Entry[kCapacity]),
      controllerValues(new double[kControllerParamCount]())
{
}

double BlockEvents::controllerValue(int index) const
{
    return index >= 0 && index < kControllerParamCount ? loadRelaxed(controllerValues[std::size_t(index)]) : 0.0;
}

void BlockEvents::setControllerValue(int index, double value)
{
    if (index >= 0 && index < kControllerParamCount) storeRelaxed(controllerValues[std::size_t(index)], value);
}

void BlockEvents::collect(vst3::IParameterChanges* changes, std::int32_t frames)
{
    count = 0;
    applied = 0;
    atHand = 0;
    settingIndex = -1;
    bypass = kNoBypassPoint;
    if (!changes) return;
    // One walk over the host's queues takes every point; a block with more
    // points than the room walks them again for each parameter's last.
    if (!takePoints(*changes, frames, false)) {
        count = 0;
        bypass = kNoBypassPoint;
        takePoints(*changes, frames, true);
    }
    sortByOffset();
}

bool BlockEvents::takePoints(vst3::IParameterChanges& changes, std::int32_t frames, bool lastPointsOnly)
{
    const std::int32_t queues = changes.getParameterCount();
    // A block of 64 frames gives 63. With no frames the bound stays at 0, since std::clamp with an
    // upper bound below the lower one is undefined.
    const std::int32_t lastFrame = std::max(frames - 1, 0);
    std::int64_t points = 0;
    for (std::int32_t q = 0; q < queues; ++q) {
        vst3::IParamValueQueue* queue = changes.getParameterData(q);
        if (!queue) continue;
        const vst3::ParamID id = queue->getParameterId();
        const std::int32_t n = queue->getPointCount();
        points += std::max(n, 0);
        if (!lastPointsOnly && points > kCapacity) return false;
        // For last points only, p starts at n - 1 and the loop runs once; an empty queue starts at
        // -1, which the p < 0 test skips.
        for (std::int32_t p = lastPointsOnly ? n - 1 : 0; p < n; ++p) {
            std::int32_t offset = 0;
            double value = 0.0;
            if (p < 0 || queue->getPoint(p, &offset, &value) != vst3::kResultOk) continue;
            add(id, std::clamp(offset, 0, lastFrame), value);
        }
    }
    return true;
}

void BlockEvents::add(vst3::ParamID id, std::int32_t offset, double value)
{
    if (id == kBypassParamId) {
        bypass = unitValue(value) >= 0.5 ? 1 : 0;
        return;
    }
    // Still needed when only last points are taken, since there can be more queues than entries.
    if (count == kCapacity) return;
    Entry entry{offset, offset, Kind::kParameter, {}, 0.0f};
    if (id < static_cast<vst3::ParamID>(kNumParameters)) {
        // Offset 63 of a 64-frame block becomes position 64, which the walk delivers before sample
        // 63.
        entry.position = offset + 1;
        entry.data[0] = static_cast<std::uint8_t>(id);
        entry.value = static_cast<float>(unitValue(value));
    } else if (id == kProgramParamId) {
        entry.kind = Kind::kProgram;
        entry.data[0] = static_cast<std::uint8_t>(programOf(value));
    } else if (isControllerParam(id)) {
        setControllerValue(static_cast<int>(id - kFirstControllerParamId), unitValue(value));
        entry.kind = Kind::kMidi;
        entry.data[0] = static_cast<std::uint8_t>(kControlChange | channelOf(id));
        entry.data[1] = static_cast<std::uint8_t>(controllerOf(id));
        entry.data[2] = static_cast<std::uint8_t>(controllerDataOf(value));
    } else {
        return;
    }
    entries[count++] = entry;
}

// Stable, without allocating: most blocks arrive sorted (one queue, or
// points at offset 0), the rest are merged bottom-up through the scratch.
void BlockEvents::sortByOffset()
{
    // Order goes by position, not by host offset: a parameter at offset 10 and a controller at
    // offset 11 tie at 11 and keep the order they were added in.
    const auto earlier = [](const Entry& a, const Entry& b) { return a.position < b.position; };
    if (std::is_sorted(entries.get(), entries.get() + count, earlier)) return;
    Entry* from = entries.get();
    Entry* to = scratch.get();
    // Runs double with each pass and the arrays swap roles. Five entries take widths 1, 2 and 4;
    // after three swaps the result lies in scratch and has to be copied back.
    for (std::int32_t width = 1; width < count; width *= 2) {
        for (std::int32_t start = 0; start < count; start += 2 * width) {
            const std::int32_t middle = std::min(start + width, count);
            const std::int32_t end = std::min(start + 2 * width, count);
            std::merge(from + start, from + middle, from + middle, from + end, to + start, earlier);
        }
        std::swap(from, to);
    }
    if (from != entries.get()) std::copy(from, from + count, entries.get());
}

bool BlockEvents::at(std::int32_t index, MidiEvent& event) const
{
    // An index equal to count is let through, because asking for the end marker is what applies
    // the last entry.
    if (index < 0 || index > count) return false;
    while (applied < index) apply(entries[applied++]);
    if (index == count) return false;  // the end marker: nothing of its own
    const Entry& entry = entries[index];
    atHand = entry.offset;
    event.deltaFrames = entry.position;
    if (entry.kind == Kind::kMidi) {
        std::memcpy(event.data, entry.data, sizeof event.data);
    } else {
        event.data[0] = kPassedOver;
        event.data[1] = event.data[2] = 0;
    }
    return true;
}

void BlockEvents::apply(const Entry& entry) const
{
    // settingIndex is set only around the call into the effect, so news raised inside it can ask
    // which parameter is being set. A MIDI entry just moves atHand, as its bytes are delivered
    // elsewhere.
    atHand = entry.offset;
    if (entry.kind == Kind::kParameter) {
        settingIndex = entry.data[0];
        effect.setParameter(entry.data[0], entry.value);
    } else if (entry.kind == Kind::kProgram) {
        settingIndex = kNumParameters;
        effect.setProgram(entry.data[0]);
    }
    settingIndex = -1;
}

void BlockEvents::applyAll()
{
    // With no frames every offset is 0, so parameters sit at position 1 and the rest at 0: a
    // parameter point acts after a program choice from the same call.
    for (; applied < count; ++applied) {
        const Entry& entry = entries[applied];
        if (entry.kind != Kind::kMidi) {
            apply(entry);
            continue;
        }
        atHand = entry.offset;
        MidiEvent event;
        event.deltaFrames = entry.offset;
        std::memcpy(event.data, entry.data, sizeof event.data);
        effect.handleMidiEvent(event);
    }
}

void BlockEvents::finish()
{
    while (applied < count) apply(entries[applied++]);
}

}  // namespace vst3plugin
