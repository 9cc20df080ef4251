// The slot each method of our VST 3 interfaces lands in. Under the Itanium
// C++ ABI (GCC on Linux and MinGW alike) a pointer to a virtual member
// function holds 1 + the slot's byte offset in the table (on ARM: the byte
// offset, with the mark in the adjustment's lowest bit), so reading it back
// proves the order hosts and plug-ins index the tables by.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/events.h"
#include "platform/vst3/factory.h"
#include "platform/vst3/messages.h"
#include "platform/vst3/parameter_changes.h"
#include "platform/vst3/processor.h"
#include "platform/vst3/units.h"
#include "platform/vst3/view.h"

namespace {

using namespace vst3;

// Copies the member pointer's two words out and turns the first into a table index. It needs no
// object and calls nothing, so interfaces with only pure virtual methods can be checked too.
template <typename Method>
std::ptrdiff_t slotOf(Method method)
{
    struct Representation {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    } representation;
    // The copy below relies on a member pointer being exactly two words. Where an ABI uses another
    // size, this stops the build instead of reading wrong bytes.
    static_assert(sizeof(Method) == sizeof(Representation));
    // The language has no cast from a member pointer to an integer, so the bytes are copied.
    std::memcpy(&representation, &method, sizeof representation);
#if defined(__arm__) || defined(__aarch64__)
    // An odd adjustment marks a virtual function here, and the first word is the plain byte
    // offset: with 8-byte pointers, 40 means slot 5.
    EXPECT_EQ(representation.adjustment % 2, 1) << "not a virtual function";
    return representation.pointer / static_cast<std::ptrdiff_t>(sizeof(void*));
#else
    // With 8-byte pointers slot 5 reads as 1 + 5 * 8 = 41, and (41 - 1) / 8 gives 5 back; with
    // 4-byte pointers it reads as 21. A non-virtual function's address is normally even, which is
    // what this check tells apart.
    EXPECT_EQ(representation.pointer % 2, 1) << "not a virtual function";
    return (representation.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
#endif
}

// The interface and method names are printed on a mismatch, so a failure says which entry moved.
// As it only expects, the rest of a table is still checked, and one inserted method shows as a run
// of slots all off by one.
#define EXPECT_SLOT(interface, method, slot) EXPECT_EQ(slotOf(&interface::method), slot) << #interface "::" #method

// Slots 0 to 2 belong to FUnknown, so an interface derived straight from it begins at 3. One that
// extends another goes on where its base ended, which is why the numbers here do not all start
// over.
TEST(Vst3Slots, BaseAndFactoryInterfacesTakeTheirSlotsInOrder)
{
    EXPECT_SLOT(FUnknown, queryInterface, 0);
    EXPECT_SLOT(FUnknown, addRef, 1);
    EXPECT_SLOT(FUnknown, release, 2);
    EXPECT_SLOT(IPluginBase, initialize, 3);
    EXPECT_SLOT(IPluginBase, terminate, 4);
    EXPECT_SLOT(IBStream, read, 3);
    EXPECT_SLOT(IBStream, write, 4);
    EXPECT_SLOT(IBStream, seek, 5);
    EXPECT_SLOT(IBStream, tell, 6);
    EXPECT_SLOT(IPluginFactory, getFactoryInfo, 3);
    EXPECT_SLOT(IPluginFactory, countClasses, 4);
    EXPECT_SLOT(IPluginFactory, getClassInfo, 5);
    EXPECT_SLOT(IPluginFactory, createInstance, 6);
    // The factory's versions form one chain: the first ends at slot 6, the second adds 7, the
    // third adds 8 and 9. A method added to an earlier one would push all later slots along.
    EXPECT_SLOT(IPluginFactory2, getClassInfo2, 7);
    EXPECT_SLOT(IPluginFactory3, getClassInfoUnicode, 8);
    EXPECT_SLOT(IPluginFactory3, setHostContext, 9);
    EXPECT_SLOT(IPluginCompatibility, getCompatibilityJSON, 3);
}

// IComponent begins at 5 because initialize and terminate of IPluginBase hold 3 and 4. The
// processor, the parameter lists and the event list do not extend IPluginBase, so their own
// methods begin at 3.
TEST(Vst3Slots, ComponentAndProcessorTakeTheirSlotsInOrder)
{
    EXPECT_SLOT(IComponent, getControllerClassId, 5);
    EXPECT_SLOT(IComponent, setIoMode, 6);
    EXPECT_SLOT(IComponent, getBusCount, 7);
    EXPECT_SLOT(IComponent, getBusInfo, 8);
    EXPECT_SLOT(IComponent, getRoutingInfo, 9);
    EXPECT_SLOT(IComponent, activateBus, 10);
    EXPECT_SLOT(IComponent, setActive, 11);
    EXPECT_SLOT(IComponent, setState, 12);
    EXPECT_SLOT(IComponent, getState, 13);
    EXPECT_SLOT(IAudioProcessor, setBusArrangements, 3);
    EXPECT_SLOT(IAudioProcessor, getBusArrangement, 4);
    EXPECT_SLOT(IAudioProcessor, canProcessSampleSize, 5);
    EXPECT_SLOT(IAudioProcessor, getLatencySamples, 6);
    EXPECT_SLOT(IAudioProcessor, setupProcessing, 7);
    EXPECT_SLOT(IAudioProcessor, setProcessing, 8);
    EXPECT_SLOT(IAudioProcessor, process, 9);
    EXPECT_SLOT(IAudioProcessor, getTailSamples, 10);
    EXPECT_SLOT(IProcessContextRequirements, getProcessContextRequirements, 3);
    EXPECT_SLOT(IParameterChanges, getParameterCount, 3);
    EXPECT_SLOT(IParameterChanges, getParameterData, 4);
    EXPECT_SLOT(IParameterChanges, addParameterData, 5);
    EXPECT_SLOT(IParamValueQueue, getParameterId, 3);
    EXPECT_SLOT(IParamValueQueue, getPointCount, 4);
    EXPECT_SLOT(IParamValueQueue, getPoint, 5);
    EXPECT_SLOT(IParamValueQueue, addPoint, 6);
    EXPECT_SLOT(IEventList, getEventCount, 3);
    EXPECT_SLOT(IEventList, getEvent, 4);
    EXPECT_SLOT(IEventList, addEvent, 5);
}

// The edit controller also sits on IPluginBase and begins at 5. Its setState and getState are at 6
// and 7, not at the component's 12 and 13, so the two interfaces cannot stand in for each other.
TEST(Vst3Slots, ControllerInterfacesTakeTheirSlotsInOrder)
{
    EXPECT_SLOT(IEditController, setComponentState, 5);
    EXPECT_SLOT(IEditController, setState, 6);
    EXPECT_SLOT(IEditController, getState, 7);
    EXPECT_SLOT(IEditController, getParameterCount, 8);
    EXPECT_SLOT(IEditController, getParameterInfo, 9);
    EXPECT_SLOT(IEditController, getParamStringByValue, 10);
    EXPECT_SLOT(IEditController, getParamValueByString, 11);
    EXPECT_SLOT(IEditController, normalizedParamToPlain, 12);
    EXPECT_SLOT(IEditController, plainParamToNormalized, 13);
    EXPECT_SLOT(IEditController, getParamNormalized, 14);
    EXPECT_SLOT(IEditController, setParamNormalized, 15);
    EXPECT_SLOT(IEditController, setComponentHandler, 16);
    EXPECT_SLOT(IEditController, createView, 17);
    // Despite its number this does not continue IEditController's table: its first method is at 3,
    // so it must be reached through queryInterface and not by casting the older interface's
    // pointer.
    EXPECT_SLOT(IEditController2, setKnobMode, 3);
    EXPECT_SLOT(IEditController2, openHelp, 4);
    EXPECT_SLOT(IEditController2, openAboutBox, 5);
    EXPECT_SLOT(IEditControllerHostEditing, beginEditFromHost, 3);
    EXPECT_SLOT(IEditControllerHostEditing, endEditFromHost, 4);
    EXPECT_SLOT(IMidiMapping, getMidiControllerAssignment, 3);
    EXPECT_SLOT(IMidiLearn, onLiveMIDIControllerInput, 3);
    EXPECT_SLOT(IComponentHandler, beginEdit, 3);
    EXPECT_SLOT(IComponentHandler, performEdit, 4);
    EXPECT_SLOT(IComponentHandler, endEdit, 5);
    EXPECT_SLOT(IComponentHandler, restartComponent, 6);
    EXPECT_SLOT(IComponentHandler2, setDirty, 3);
    EXPECT_SLOT(IComponentHandler2, requestOpenEditor, 4);
    EXPECT_SLOT(IComponentHandler2, startGroupEdit, 5);
    EXPECT_SLOT(IComponentHandler2, finishGroupEdit, 6);
}

// All of these interfaces begin at 3. Each set and get pair of the attribute list differs in its
// argument types, so two swapped entries would pass wrongly typed arguments rather than fail to
// link.
TEST(Vst3Slots, UnitAndMessageInterfacesTakeTheirSlotsInOrder)
{
    EXPECT_SLOT(IUnitInfo, getUnitCount, 3);
    EXPECT_SLOT(IUnitInfo, getUnitInfo, 4);
    EXPECT_SLOT(IUnitInfo, getProgramListCount, 5);
    EXPECT_SLOT(IUnitInfo, getProgramListInfo, 6);
    EXPECT_SLOT(IUnitInfo, getProgramName, 7);
    EXPECT_SLOT(IUnitInfo, getProgramInfo, 8);
    EXPECT_SLOT(IUnitInfo, hasProgramPitchNames, 9);
    EXPECT_SLOT(IUnitInfo, getProgramPitchName, 10);
    EXPECT_SLOT(IUnitInfo, getSelectedUnit, 11);
    EXPECT_SLOT(IUnitInfo, selectUnit, 12);
    EXPECT_SLOT(IUnitInfo, getUnitByBus, 13);
    EXPECT_SLOT(IUnitInfo, setUnitProgramData, 14);
    EXPECT_SLOT(IProgramListData, programDataSupported, 3);
    EXPECT_SLOT(IProgramListData, getProgramData, 4);
    EXPECT_SLOT(IProgramListData, setProgramData, 5);
    EXPECT_SLOT(IUnitHandler, notifyUnitSelection, 3);
    EXPECT_SLOT(IUnitHandler, notifyProgramListChange, 4);
    EXPECT_SLOT(IConnectionPoint, connect, 3);
    EXPECT_SLOT(IConnectionPoint, disconnect, 4);
    EXPECT_SLOT(IConnectionPoint, notify, 5);
    EXPECT_SLOT(IHostApplication, getName, 3);
    EXPECT_SLOT(IHostApplication, createInstance, 4);
    EXPECT_SLOT(IMessage, getMessageID, 3);
    EXPECT_SLOT(IMessage, setMessageID, 4);
    EXPECT_SLOT(IMessage, getAttributes, 5);
    EXPECT_SLOT(IAttributeList, setInt, 3);
    EXPECT_SLOT(IAttributeList, getInt, 4);
    EXPECT_SLOT(IAttributeList, setFloat, 5);
    EXPECT_SLOT(IAttributeList, getFloat, 6);
    EXPECT_SLOT(IAttributeList, setString, 7);
    EXPECT_SLOT(IAttributeList, getString, 8);
    EXPECT_SLOT(IAttributeList, setBinary, 9);
    EXPECT_SLOT(IAttributeList, getBinary, 10);
}

// The handler interfaces at the end have a single method each, at slot 3. Those are called by the
// host's run loop, so here the plug-in's table is read by the host.
TEST(Vst3Slots, ViewAndRunLoopInterfacesTakeTheirSlotsInOrder)
{
    EXPECT_SLOT(IPlugView, isPlatformTypeSupported, 3);
    EXPECT_SLOT(IPlugView, attached, 4);
    EXPECT_SLOT(IPlugView, removed, 5);
    EXPECT_SLOT(IPlugView, onWheel, 6);
    EXPECT_SLOT(IPlugView, onKeyDown, 7);
    EXPECT_SLOT(IPlugView, onKeyUp, 8);
    EXPECT_SLOT(IPlugView, getSize, 9);
    EXPECT_SLOT(IPlugView, onSize, 10);
    EXPECT_SLOT(IPlugView, onFocus, 11);
    EXPECT_SLOT(IPlugView, setFrame, 12);
    EXPECT_SLOT(IPlugView, canResize, 13);
    EXPECT_SLOT(IPlugView, checkSizeConstraint, 14);
    EXPECT_SLOT(IPlugFrame, resizeView, 3);
    EXPECT_SLOT(IPlugViewContentScaleSupport, setContentScaleFactor, 3);
    EXPECT_SLOT(IRunLoop, registerEventHandler, 3);
    EXPECT_SLOT(IRunLoop, unregisterEventHandler, 4);
    EXPECT_SLOT(IRunLoop, registerTimer, 5);
    EXPECT_SLOT(IRunLoop, unregisterTimer, 6);
    EXPECT_SLOT(IEventHandler, onFDIsSet, 3);
    EXPECT_SLOT(ITimerHandler, onTimer, 3);
}

// Writes an id made of four words as text and compares ids, null included.
TEST(Vst3Ids, TheTextFormReadsTheWordsBackInEitherByteOrder)
{
    // Sixteen bytes give 32 hexadecimal digits, and the terminator needs one more.
    char text[33];
    for (const UidOrder order : {UidOrder::kBigEndian, UidOrder::kCom}) {
        // The order is given to both calls, as the stored bytes do not say which was used. The
        // first word, 0x0007B650, also shows that leading zeros are kept.
        uidText(makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB, order), text, order);
        EXPECT_STREQ(text, "0007B650F24B4C0BA464EDB9F00B2ABB");
    }
    // A null id is answered with false instead of being read.
    EXPECT_FALSE(sameUid(nullptr, IComponent::iid));
    EXPECT_TRUE(sameUid(IComponent::iid.bytes, IComponent::iid));
    EXPECT_FALSE(sameUid(IEditController::iid.bytes, IComponent::iid));
}

}  // namespace
