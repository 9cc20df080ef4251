// One block's parameter points as the effect's MIDI list, so that each acts
// through the same delivery walk as MIDI does: a point on a hidden controller
// parameter is the controller message itself, and a point on one of the 12
// parameters or on the program choice is an entry the effect passes over,
// applied (setParameter, setProgram) as soon as the walk has passed it. The
// walk asks for entries in order and asks for entry i + 1 only once entry i
// is delivered, so the entry after a point (an end marker after the last) is
// where the point is applied: at the position it fell due at, before any
// sample there runs.
//
// Where each acts: the effect delivers a MIDI event of frame offset d >= 1
// before the sample d - 1 (and one of offset 0 before the first), as VST 2
// hosts have always had it. A parameter's point acts before the very sample
// of its offset, whatever block holds it: it goes in at offset + 1. What the
// host's MIDI became (a mapped controller, a program change) keeps the MIDI
// event's own offset, so it acts where the VST 2 module acts on that event.
//
// Audio thread, every call (collect, at, applyAll, finish and the two
// questions the effect's news ask while a block runs).
#pragma once

#include <cstdint>
#include <memory>

#include "interface/midi_event.h"
#include "platform/relaxed.h"
#include "platform/vst3/parameter_changes.h"

class Effect;

namespace vst3plugin {

class BlockEvents final : public MidiEventList {
public:
    // More points than a block holds in any host; past it, each parameter's
    // last point alone is kept.
    static constexpr int kCapacity = 16384;
    static constexpr int kNoBypassPoint = -1;

    explicit BlockEvents(Effect& effect);

    // The block's points, in time order (points of one offset in the host's
    // order); offsets outside the block are moved to its nearest frame.
    void collect(vst3::IParameterChanges* changes, std::int32_t frames);
    // For a block of no frames: every point now, in order.
    void applyAll();
    // After the block: the points its walk has not applied (none, unless the
    // effect ran no block at all).
    void finish();

    // The bypass switch's last point in the block, 0 or 1, or kNoBypassPoint.
    int bypassPoint() const { return bypass; }
    // Any thread: the last value a host gave a hidden controller parameter
    // (index 0 to kControllerParamCount - 1), which it reads back as the
    // parameter's value: a host that feeds back whatever changed then finds
    // nothing changed, and sends no controller message of its own.
    double controllerValue(int index) const;
    void setControllerValue(int index, double value);
    // While the walk applies a point: the offset of the entry at hand, and
    // the parameter index a point sets now (-1 for none; kNumParameters for
    // the program choice).
    std::int32_t offsetAtHand() const { return atHand; }
    std::int32_t parameterBeingSet() const { return settingIndex; }

    std::int32_t size() const override { return count == 0 ? 0 : count + 1; }
    bool at(std::int32_t index, MidiEvent& event) const override;

private:
    enum class Kind : std::uint8_t { kParameter, kProgram, kMidi };
    struct Entry {
        std::int32_t position;  // the frame offset the effect's walk delivers it at
        std::int32_t offset;    // the host's
        Kind kind;
        std::uint8_t data[3];  // MIDI bytes; the parameter index or the program for the others
        float value;
    };

    // The queues' points, or only each one's last; false, having stopped,
    // when there are more points than the room and not only the last were asked.
    bool takePoints(vst3::IParameterChanges& changes, std::int32_t frames, bool lastPointsOnly);
    void add(vst3::ParamID id, std::int32_t offset, double value);
    void sortByOffset();
    void apply(const Entry& entry) const;

    Effect& effect;
    std::unique_ptr<Entry[]> entries;
    std::unique_ptr<Entry[]> scratch;
    std::int32_t count = 0;
    int bypass = kNoBypassPoint;
    mutable std::int32_t applied = 0;
    mutable std::int32_t atHand = 0;
    mutable std::int32_t settingIndex = -1;
    std::unique_ptr<double[]> controllerValues;
};

}  // namespace vst3plugin
