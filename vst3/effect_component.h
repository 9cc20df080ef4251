// The effect as a VST 3 host sees it: one object that is the component (the
// processor), its edit controller and everything hosts ask either for (the
// controller mapping, the program list, the connection point). It owns the
// effect and its editor and translates, nothing more. One object suits
// every host: those that look for the controller on the component find it
// there, and no state ever travels between two halves.
//
// Thread classes as the host calls them (the interfaces' own rules):
//  - instantiation: construction, destruction (the last release);
//  - audio: process, and setProcessing where a host calls it there;
//  - user interface: everything else, the controller mapping and
//    onLiveMIDIControllerInput included where a host calls them on its audio
//    thread (they read constants only).
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "edge/bypass_crossfade.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/messages.h"
#include "platform/vst3/processor.h"
#include "platform/vst3/units.h"
#include "vst3/block_events.h"
#include "vst3/host_news.h"

class EffectEditor;

namespace vst3plugin {

// The component's and the controller's state calls share their names; each
// half answers its own.
class ComponentStateCalls : public vst3::IComponent {
public:
    vst3::tresult VST3_API setState(vst3::IBStream* state) final { return loadComponentState(state); }
    vst3::tresult VST3_API getState(vst3::IBStream* state) final { return saveComponentState(state); }

protected:
    ~ComponentStateCalls() = default;
    virtual vst3::tresult loadComponentState(vst3::IBStream* state) = 0;
    virtual vst3::tresult saveComponentState(vst3::IBStream* state) = 0;
};

class ControllerStateCalls : public vst3::IEditController {
public:
    vst3::tresult VST3_API setState(vst3::IBStream* state) final { return loadControllerState(state); }
    vst3::tresult VST3_API getState(vst3::IBStream* state) final { return saveControllerState(state); }

protected:
    ~ControllerStateCalls() = default;
    virtual vst3::tresult loadControllerState(vst3::IBStream* state) = 0;
    virtual vst3::tresult saveControllerState(vst3::IBStream* state) = 0;
};

class EffectComponent final : public ComponentStateCalls,
                              public vst3::IAudioProcessor,
                              public ControllerStateCalls,
                              public vst3::IMidiMapping,
                              public vst3::IUnitInfo,
                              public vst3::IConnectionPoint {
public:
    // Null when the effect's memory could not be had.
    static EffectComponent* create();

    EffectComponent(const EffectComponent&) = delete;
    EffectComponent& operator=(const EffectComponent&) = delete;

    // FUnknown, for every interface above.
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override;
    vst3::uint32 VST3_API release() override;

    // IPluginBase: a host may initialise the one object as component and as
    // controller; the calls count, and only the first and last act.
    vst3::tresult VST3_API initialize(vst3::FUnknown* context) override;
    vst3::tresult VST3_API terminate() override;

    // IComponent.
    vst3::tresult VST3_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult VST3_API setIoMode(vst3::IoMode mode) override;
    vst3::int32 VST3_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult VST3_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                      vst3::BusInfo* bus) override;
    vst3::tresult VST3_API getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo) override;
    vst3::tresult VST3_API activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                       vst3::TBool state) override;
    vst3::tresult VST3_API setActive(vst3::TBool state) override;
    // The state: the effect's record of bank and program. A damaged, empty
    // or foreign state is refused whole. The VST 2 module's bank, as a host
    // replacing it hands it over (a bank file image, perhaps wrapped), is
    // taken as a bank chunk.
    vst3::tresult loadComponentState(vst3::IBStream* state) override;
    vst3::tresult saveComponentState(vst3::IBStream* state) override;

    // IAudioProcessor.
    vst3::tresult VST3_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                              vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult VST3_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                             vst3::SpeakerArrangement* arrangement) override;
    vst3::tresult VST3_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 VST3_API getLatencySamples() override;
    vst3::tresult VST3_API setupProcessing(vst3::ProcessSetup* setup) override;
    vst3::tresult VST3_API setProcessing(vst3::TBool state) override;
    vst3::tresult VST3_API process(vst3::ProcessData* data) override;
    vst3::uint32 VST3_API getTailSamples() override;

    // IEditController. The controller is the component, so the component
    // state it is handed is already its own: it is only checked. Its own
    // state is empty.
    vst3::tresult VST3_API setComponentState(vst3::IBStream* state) override;
    vst3::tresult loadControllerState(vst3::IBStream* state) override;
    vst3::tresult saveControllerState(vst3::IBStream* state) override;
    vst3::int32 VST3_API getParameterCount() override;
    vst3::tresult VST3_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo* info) override;
    vst3::tresult VST3_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                 vst3::String128 string) override;
    vst3::tresult VST3_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                 vst3::ParamValue* valueNormalized) override;
    vst3::ParamValue VST3_API normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue VST3_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue VST3_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult VST3_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VST3_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* VST3_API createView(vst3::FIDString name) override;

    // IMidiMapping: every channel's controllers 0-127 drive the hidden
    // parameters; aftertouch and pitch bend, which the effect ignores, none.
    vst3::tresult VST3_API getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                       vst3::CtrlNumber midiControllerNumber,
                                                       vst3::ParamID* id) override;

    // IUnitInfo: the root unit with the one list of 128 programs.
    vst3::int32 VST3_API getUnitCount() override;
    vst3::tresult VST3_API getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo* info) override;
    vst3::int32 VST3_API getProgramListCount() override;
    vst3::tresult VST3_API getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo* info) override;
    vst3::tresult VST3_API getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                          vst3::String128 name) override;
    vst3::tresult VST3_API getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex,
                                          vst3::FIDString attributeId, vst3::String128 attributeValue) override;
    vst3::tresult VST3_API hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
    vst3::tresult VST3_API getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                               vst3::int16 midiPitch, vst3::String128 name) override;
    vst3::UnitID VST3_API getSelectedUnit() override;
    vst3::tresult VST3_API selectUnit(vst3::UnitID id) override;
    vst3::tresult VST3_API getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                                        vst3::int32 channel, vst3::UnitID* unitId) override;
    vst3::tresult VST3_API setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                              vst3::IBStream* data) override;

    // IConnectionPoint: nothing travels, as there is no other half; hosts
    // that connect the object to itself are answered yes.
    vst3::tresult VST3_API connect(vst3::IConnectionPoint* other) override;
    vst3::tresult VST3_API disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult VST3_API notify(vst3::IMessage* message) override;

private:
    EffectComponent();
    ~EffectComponent();

    void createEditor();

    std::atomic<vst3::uint32> references{1};
    int initializations = 0;
    vst3::FUnknown* hostContext = nullptr;
    HostNews news;
    Effect effect;
    BlockEvents blockEvents;
    InProcessController controller;
    std::unique_ptr<EffectEditor> editor;
    BypassCrossfade bypass;
    std::array<float, kNumParameters> defaults{};  // a fresh instance's values
    double sampleRate = 44100.0;
    bool active = false;
    bool viewLives = false;  // a plug view exists (one at a time)
    vst3::int32 maxBlock = 4096;
};

}  // namespace vst3plugin
