// The VST 3 binary interface: the edit controller (parameters, state as the
// controller sees it, the editor's creation), the host's component handler
// and the MIDI controller mapping.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

// Declares the controller side of a plug-in: the parameter record, the calls that read and set
// parameters, and the handler through which the controller reports edits to the host. Calls run
// both ways: the host drives IEditController, hands it an IComponentHandler through
// setComponentHandler, and the controller answers user edits through that handler. The smaller
// interfaces derive from FUnknown rather than IEditController, so they are reached with
// queryInterface and may be absent. IPlugView is only forward-declared here because createView
// needs no more than a pointer to it.
class IPlugView;

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        // Bits 5 to 14 are left unnamed between the groups, so these values cannot be renumbered
        // to close the gap.
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // A stepCount of 3 gives four values, which sit at 0, 1/3, 2/3 and 1 on the normalized scale.
    int32 stepCount;  // 0 continuous, 1 a toggle, n: n + 1 values
    // The fields before it add up to 4 + 3 * 256 + 4 = 776 bytes, a multiple of 8, so the double
    // lands there without padding.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// Flags of IComponentHandler::restartComponent.
enum RestartFlags : int32 {
    // Each value is one bit, so several changes can go in one call: kParamValuesChanged |
    // kLatencyChanged is 4 | 8 = 12.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
    kKeyswitchChanged = 1 << 10,
    kParamIDMappingChanged = 1 << 11,
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class IComponentHandler : public FUnknown {
public:
    virtual tresult VST3_API beginEdit(ParamID id) = 0;
    // Belongs between beginEdit and endEdit for the same id, so the host can record one gesture as
    // a unit; the value is normalized, 0 to 1.
    virtual tresult VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult VST3_API endEdit(ParamID id) = 0;
    virtual tresult VST3_API restartComponent(int32 flags) = 0;

    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IComponentHandler2 : public FUnknown {
public:
    virtual tresult VST3_API setDirty(TBool state) = 0;
    virtual tresult VST3_API requestOpenEditor(FIDString name) = 0;
    virtual tresult VST3_API startGroupEdit() = 0;
    virtual tresult VST3_API finishGroupEdit() = 0;

    static constexpr Uid iid = makeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

class IEditController : public IPluginBase {
public:
    // Receives the component's state so the controller can match it; setState below restores the
    // controller's own data, so the two streams are not interchangeable.
    virtual tresult VST3_API setComponentState(IBStream* state) = 0;
    virtual tresult VST3_API setState(IBStream* state) = 0;
    virtual tresult VST3_API getState(IBStream* state) = 0;
    virtual int32 VST3_API getParameterCount() = 0;
    virtual tresult VST3_API getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;
    // As a parameter, String128 decays to TChar*, so no length arrives with it; the writer must
    // stay within 128 units, terminator included.
    virtual tresult VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult VST3_API getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized) = 0;
    virtual ParamValue VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue VST3_API getParamNormalized(ParamID id) = 0;
    virtual tresult VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult VST3_API setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* VST3_API createView(FIDString name) = 0;

    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

class IEditController2 : public FUnknown {
public:
    virtual tresult VST3_API setKnobMode(int32 mode) = 0;
    // A nonzero onlyCheck asks whether help is available without opening it.
    virtual tresult VST3_API openHelp(TBool onlyCheck) = 0;
    virtual tresult VST3_API openAboutBox(TBool onlyCheck) = 0;

    static constexpr Uid iid = makeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

class IEditControllerHostEditing : public FUnknown {
public:
    virtual tresult VST3_API beginEditFromHost(ParamID id) = 0;
    virtual tresult VST3_API endEditFromHost(ParamID id) = 0;

    static constexpr Uid iid = makeUid(0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E);
};

class IMidiMapping : public FUnknown {
public:
    // The number is 16 bits wide because the range runs past the 128 MIDI controllers, for example
    // 129 for pitch bend.
    virtual tresult VST3_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                         ParamID* id) = 0;

    static constexpr Uid iid = makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

class IMidiLearn : public FUnknown {
public:
    virtual tresult VST3_API onLiveMIDIControllerInput(int32 busIndex, int16 channel, CtrlNumber midiCC) = 0;

    static constexpr Uid iid = makeUid(0x6B2449CC, 0x419740B5, 0xAB3C79DA, 0xC5FE5C86);
};

}  // namespace vst3
