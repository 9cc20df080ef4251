// The VST 3 binary interface: units and program lists, and the host's side
// of them.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

// Units form a tree through parentUnitId: the root is 0 and its own parent is -1, so a walk
// upwards ends at kNoParentUnitId.
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;
// Passed as the programIndex of notifyProgramListChange when the whole list has changed, not one
// program.
constexpr int32 kAllProgramInvalid = -1;

// Host and plug-in are compiled separately and share this struct by layout, so changing a field's
// order or type breaks the other side.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

// Calls go through the vtable by position, so the methods must keep this order.
class IUnitInfo : public FUnknown {
public:
    virtual int32 VST3_API getUnitCount() = 0;
    // unitIndex runs from 0 to getUnitCount() - 1 and is a position, not a UnitID; the ID comes
    // back in info.
    virtual tresult VST3_API getUnitInfo(int32 unitIndex, UnitInfo* info) = 0;
    virtual int32 VST3_API getProgramListCount() = 0;
    virtual tresult VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo* info) = 0;
    virtual tresult VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                            String128 attributeValue) = 0;
    virtual tresult VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                 String128 name) = 0;
    virtual UnitID VST3_API getSelectedUnit() = 0;
    virtual tresult VST3_API selectUnit(UnitID id) = 0;
    virtual tresult VST3_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                          UnitID* unitId) = 0;
    // A programIndex of -1 makes listOrUnitId a unit ID; from 0 up it is a program list ID.
    virtual tresult VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

    static constexpr Uid iid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

class IProgramListData : public FUnknown {
public:
    virtual tresult VST3_API programDataSupported(ProgramListID listId) = 0;
    virtual tresult VST3_API getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
    virtual tresult VST3_API setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;

    static constexpr Uid iid = makeUid(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);
};

// Implemented by the host and called by the plug-in, the reverse of IUnitInfo.
class IUnitHandler : public FUnknown {
public:
    virtual tresult VST3_API notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult VST3_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

    static constexpr Uid iid = makeUid(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
};

}  // namespace vst3
