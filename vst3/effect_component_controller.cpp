// The controller half of the one object: parameters, their texts, the
// program list.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "edge/parameter_text.h"
#include "programs/bank_image.h"
#include "vst3/effect_component.h"
#include "vst3/parameter_layout.h"
#include "vst3/text16.h"

namespace vst3plugin {
namespace {

using namespace vst3;

// The highest data value a controller can take, and also the step count of its parameter, since
// VST 3 counts steps as one less than the number of values.
constexpr int kControllerSteps = kMidiControllers - 1;

// The program's entry as the editor's programs menu shows it ("1 Rombo"), so
// that no program has an empty name.
void programEntry(const Effect& effect, int program, char (&text)[kNameTextSize + 8])
{
    char name[kNameTextSize];
    effect.programNameAt(program, name);
    // Programs count from 0 inside and from 1 in texts, so program 0 shows as "1 ...". The eight
    // characters beyond kNameTextSize leave room for the number and the space.
    std::snprintf(text, sizeof text, "%d %s", program + 1, name);
}

// A program from a typed text: its menu number, or its name.
int programFromText(const Effect& effect, const char* text)
{
    // The number may be followed by anything, so a whole entry as programEntry writes it reads
    // back: "5 Rombo" stops at the blank and gives program 4. A number from 1 to kNumPrograms wins
    // over a name that starts with one; any other, such as 0 or 200, falls through to the names.
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end != text && number >= 1 && number <= kNumPrograms) return static_cast<int>(number - 1);
    for (int program = 0; program < kNumPrograms; ++program) {
        char name[kNameTextSize];
        effect.programNameAt(program, name);
        // Names must match exactly, case included, and the first of several equal names is taken.
        // Empty names are passed over, or an empty text would choose the first unnamed program.
        if (name[0] != 0 && std::strcmp(name, text) == 0) return program;
    }
    return -1;
}

}  // namespace

int32 VST3_API EffectComponent::getParameterCount() { return kParameterCount; }

tresult VST3_API EffectComponent::getParameterInfo(int32 paramIndex, ParameterInfo* info)
{
    const ParamID id = parameterIdAt(paramIndex);
    if (!info || id == kNoParamId) return kInvalidArgument;
    // What a branch below leaves out stays zero: the default program is the first, bypass is off
    // by default, and neither has a unit text.
    std::memset(info, 0, sizeof *info);
    info->id = id;
    info->unitId = kRootUnitId;
    // The effect's own parameters come first, with an id equal to their index; the other methods
    // rely on this when they compare an id with kNumParameters.
    if (paramIndex < kNumParameters) {
        const ParameterDescription description = describeParameter(paramIndex);
        copyToUtf16(info->title, description.title);
        copyToUtf16(info->shortTitle, description.title);
        copyToUtf16(info->units, description.unit);
        info->stepCount = description.stepCount;
        // The value of a fresh instance, not the current one, so that a host's reset to default
        // does not depend on what is loaded.
        info->defaultNormalizedValue = unitValue(defaults[static_cast<std::size_t>(paramIndex)]);
        info->flags = ParameterInfo::kCanAutomate;
    } else if (id == kProgramParamId) {
        copyToUtf16(info->title, "Program");
        copyToUtf16(info->shortTitle, "Program");
        info->stepCount = kNumPrograms - 1;
        // kIsProgramChange together with the root unit's program list lets the host tie this
        // parameter to the names from getProgramName. The 128 programs make 127 steps.
        info->flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    } else if (id == kBypassParamId) {
        copyToUtf16(info->title, "Bypass");
        copyToUtf16(info->shortTitle, "Bypass");
        info->stepCount = 1;
        info->flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
    } else {
        // Hosts that list hidden parameters anyway leave out titles that
        // start so.
        char title[48];
        // Channels count from 0 in the id and from 1 in the title: controller 7 on channel 0 reads
        // "MIDI CC 7 Ch. 1".
        std::snprintf(title, sizeof title, "MIDI CC %d Ch. %d", controllerOf(id), channelOf(id) + 1);
        copyToUtf16(info->title, title);
        copyToUtf16(info->shortTitle, title);
        info->stepCount = kControllerSteps;
        info->flags = ParameterInfo::kIsHidden;
    }
    return kResultOk;
}

tresult VST3_API EffectComponent::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (!string) return kInvalidArgument;
    const double value = unitValue(valueNormalized);
    if (id < static_cast<ParamID>(kNumParameters)) {
        char text[kParameterTextSize];
        // Formatting here and parsing in getParamValueByString are both given the effect's sample
        // rate, so a text is read under the same rate it was written with unless the rate changes
        // between.
        formatParameterValue(static_cast<std::int32_t>(id), static_cast<float>(value), effect.getSampleRate(), text);
        copyToUtf16(string, 128, text);
    } else if (id == kProgramParamId) {
        char text[kNameTextSize + 8];
        programEntry(effect, programOf(value), text);
        copyToUtf16(string, 128, text);
    } else if (id == kBypassParamId) {
        copyToUtf16(string, 128, value >= 0.5 ? "On" : "Off");
    } else if (isControllerParam(id)) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", controllerDataOf(value));
        copyToUtf16(string, 128, text);
    } else {
        return kInvalidArgument;
    }
    return kResultOk;
}

tresult VST3_API EffectComponent::getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized)
{
    char text[128];
    // kInvalidArgument answers unusable arguments and unknown ids, kResultFalse a text that names
    // no value. Either way valueNormalized is left as it was.
    if (!valueNormalized || !copyFromUtf16(text, sizeof text, string)) return kInvalidArgument;
    if (id < static_cast<ParamID>(kNumParameters)) {
        const std::optional<float> value =
            parseParameterValue(static_cast<std::int32_t>(id), text, effect.getSampleRate());
        if (!value) return kResultFalse;
        *valueNormalized = *value;
        return kResultOk;
    }
    if (id == kProgramParamId) {
        const int program = programFromText(effect, text);
        if (program < 0) return kResultFalse;
        *valueNormalized = programValue(program);
        return kResultOk;
    }
    if (id == kBypassParamId) {
        // Only the two texts getParamStringByValue writes are taken, case included. They first
        // differ in their second letter, which decides the value.
        if (std::strcmp(text, "On") == 0 || std::strcmp(text, "Off") == 0) {
            *valueNormalized = text[1] == 'n' ? 1.0 : 0.0;
            return kResultOk;
        }
        return kResultFalse;
    }
    if (isControllerParam(id)) {
        char* end = nullptr;
        const long data = std::strtol(text, &end, 10);
        // The number must be the whole text, unlike a program's: "64" is taken, while "64 x", an
        // empty text and 128 are refused.
        if (end == text || *end != 0 || data < 0 || data > kControllerSteps) return kResultFalse;
        *valueNormalized = normalizedStep(static_cast<int>(data), kMidiControllers);
        return kResultOk;
    }
    return kInvalidArgument;
}

// Plain values: the step for stepped parameters (the program's number from
// 0), the normalised value for continuous ones.
ParamValue VST3_API EffectComponent::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    const double value = unitValue(valueNormalized);
    if (id == kProgramParamId) return programOf(value);
    if (id == kBypassParamId) return value >= 0.5 ? 1.0 : 0.0;
    if (isControllerParam(id)) return controllerDataOf(value);
    // A switch is on at anything but zero, while bypass turns at one half: 0.3 gives 1 here but 0
    // for bypass.
    if (id < static_cast<ParamID>(kNumParameters) && describeParameter(static_cast<std::int32_t>(id)).stepCount == 1)
        return value != 0.0 ? 1.0 : 0.0;
    return value;
}

ParamValue VST3_API EffectComponent::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    // The inverse of the step above: program 127 gives 1.0, and program 64 gives 64/127, about
    // 0.504. The plain value is a double, so the division keeps its fraction.
    if (id == kProgramParamId) return unitValue(plainValue / (kNumPrograms - 1));
    if (isControllerParam(id)) return unitValue(plainValue / kControllerSteps);
    // Switches and bypass need no scaling, as their plain values 0 and 1 are also their normalised
    // ones.
    return unitValue(plainValue);
}

ParamValue VST3_API EffectComponent::getParamNormalized(ParamID id)
{
    // Read from the effect itself, as no separate controller copy is kept. A value passed to
    // setParamNormalized while active therefore shows here only once the effect has taken it.
    if (id < static_cast<ParamID>(kNumParameters)) return effect.getParameter(static_cast<std::int32_t>(id));
    if (id == kProgramParamId) return programValue(effect.getProgram());
    if (id == kBypassParamId) return bypass.isBypassed() ? 1.0 : 0.0;
    return blockEvents.controllerValue(static_cast<int>(id - kFirstControllerParamId));
}

// The host's points in process move the effect; only while it is inactive
// (no block can run) does the controller's value reach the effect here.
tresult VST3_API EffectComponent::setParamNormalized(ParamID id, ParamValue value)
{
    const double v = unitValue(value);
    // Bypass is taken whether the component is active or not, unlike the parameters and the
    // program below.
    if (id == kBypassParamId) {
        bypass.setBypassed(v >= 0.5);
        return kResultOk;
    }
    if (id < static_cast<ParamID>(kNumParameters)) {
        // While active the value is dropped but still answered with kResultOk, because the same
        // change is expected as a point in process.
        if (!active) effect.setParameter(static_cast<std::int32_t>(id), static_cast<float>(v));
        return kResultOk;
    }
    if (id == kProgramParamId) {
        if (!active) effect.setProgram(programOf(v));
        return kResultOk;
    }
    // Checked before the subtraction, since an id outside the controller range would give a
    // meaningless index.
    if (!isControllerParam(id)) return kInvalidArgument;
    blockEvents.setControllerValue(static_cast<int>(id - kFirstControllerParamId), v);
    return kResultOk;
}

int32 VST3_API EffectComponent::getUnitCount() { return 1; }

tresult VST3_API EffectComponent::getUnitInfo(int32 unitIndex, UnitInfo* info)
{
    if (!info || unitIndex != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    info->id = kRootUnitId;
    info->parentUnitId = kNoParentUnitId;
    copyToUtf16(info->name, kEffectName);
    // The same id getProgramListInfo answers; the host joins the unit to its list by it.
    info->programListId = kProgramListId;
    return kResultOk;
}

int32 VST3_API EffectComponent::getProgramListCount() { return 1; }

tresult VST3_API EffectComponent::getProgramListInfo(int32 listIndex, ProgramListInfo* info)
{
    if (!info || listIndex != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    info->id = kProgramListId;
    copyToUtf16(info->name, "Programs");
    info->programCount = kNumPrograms;
    return kResultOk;
}

tresult VST3_API EffectComponent::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    if (!name || listId != kProgramListId || !isProgramIndex(programIndex)) return kInvalidArgument;
    char text[kNameTextSize + 8];
    // The same text getParamStringByValue gives for the program parameter, so the host's list and
    // its parameter display agree.
    programEntry(effect, programIndex, text);
    copyToUtf16(name, 128, text);
    return kResultOk;
}

tresult VST3_API EffectComponent::getProgramInfo(ProgramListID, int32, FIDString, String128) { return kResultFalse; }
tresult VST3_API EffectComponent::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }
tresult VST3_API EffectComponent::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }
UnitID VST3_API EffectComponent::getSelectedUnit() { return kRootUnitId; }
tresult VST3_API EffectComponent::selectUnit(UnitID id) { return id == kRootUnitId ? kResultOk : kInvalidArgument; }

tresult VST3_API EffectComponent::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID* unitId)
{
    // With a single unit, every bus and channel belongs to the root, so the other arguments are
    // not looked at.
    if (!unitId) return kInvalidArgument;
    *unitId = kRootUnitId;
    return kResultOk;
}

tresult VST3_API EffectComponent::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace vst3plugin
