#include "lv2/port_controller.h"

#include <cstring>

#include <lv2/atom/util.h>

#include "lv2/bundle_layout.h"
#include "platform/system/system_services.h"

namespace lv2bundle {

namespace {

const LV2_Atom_Vector* vectorOf(const LV2_Atom* atom, LV2_URID vectorType, LV2_URID childType, std::uint32_t size)
{
    if (!atom || atom->type != vectorType) return nullptr;
    const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(atom);
    const std::uint32_t bytes = atom->size - sizeof(LV2_Atom_Vector_Body);
    if (vector->body.child_type != childType || vector->body.child_size != size ||
        bytes < kNumParameters * size)
        return nullptr;
    return vector;
}

}  // namespace

PortController::PortController(const LV2_URID_Map& map, LV2UI_Write_Function writeFunction,
                               LV2UI_Controller hostController, const LV2UI_Touch* touchFeature)
    : urids(map), write(writeFunction), controller(hostController), touch(touchFeature)
{
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
}

void PortController::begin(LV2_URID type, LV2_Atom_Forge_Frame& frame)
{
    lv2_atom_forge_set_buffer(&forge, scratch.data(), scratch.size());
    lv2_atom_forge_object(&forge, &frame, 0, type);
}

void PortController::send(LV2_Atom_Forge_Frame& frame)
{
    lv2_atom_forge_pop(&forge, &frame);
    const auto* message = reinterpret_cast<const LV2_Atom*>(scratch.data());
    write(controller, kEventsIn, lv2_atom_total_size(message), urids.eventTransfer, message);
}

void PortController::requestUpdate()
{
    LV2_Atom_Forge_Frame frame;
    begin(urids.update, frame);
    send(frame);
}

void PortController::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    if (port < kControlPortCount && format == 0 && size == sizeof(float)) {
        std::memcpy(&values[port], buffer, sizeof(float));
        if (listener) listener->setParameter(static_cast<std::int32_t>(port), values[port]);
        return;
    }
    if (port != kNotifyOut || format != urids.eventTransfer || size < sizeof(LV2_Atom)) return;
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    if (atom->type != urids.atomObject || lv2_atom_total_size(atom) > size) return;
    takeNews(*reinterpret_cast<const LV2_Atom_Object*>(atom));
}

void PortController::takeNews(const LV2_Atom_Object& object)
{
    if (!listener) return;
    const LV2_Atom* index = nullptr;
    const LV2_Atom* value = nullptr;
    const LV2_Atom* programValue = nullptr;
    const LV2_Atom* valueList = nullptr;
    const LV2_Atom* learnedList = nullptr;
    const LV2_Atom* text = nullptr;
    lv2_atom_object_get(&object, urids.index, &index, urids.value, &value, urids.programKey, &programValue,
                        urids.values, &valueList, urids.learned, &learnedList, urids.text, &text, 0);
    const bool hasIndex = index && index->type == urids.atomInt;
    const std::int32_t at = hasIndex ? reinterpret_cast<const LV2_Atom_Int*>(index)->body : -1;

    if (object.body.otype == urids.news) {
        if (programValue && programValue->type == urids.atomInt) {
            program = reinterpret_cast<const LV2_Atom_Int*>(programValue)->body;
            listener->showCurrentProgram();
        }
        if (const auto* list = vectorOf(valueList, urids.atomVector, urids.atomFloat, sizeof(float))) {
            const auto* items = reinterpret_cast<const float*>(list + 1);
            for (std::int32_t i = 0; i < kNumParameters; ++i) {
                values[static_cast<std::size_t>(i)] = items[i];
                listener->setParameter(i, items[i]);
            }
        }
        if (const auto* list = vectorOf(learnedList, urids.atomVector, urids.atomInt, sizeof(std::int32_t))) {
            std::memcpy(learned.data(), list + 1, sizeof learned);
            listener->refreshLearnViews();
        }
    } else if (object.body.otype == urids.entry && isProgramIndex(at) && text && text->type == urids.atomString) {
        // The forge ends a string with its terminator; a text without one is not taken.
        const char* body = reinterpret_cast<const char*>(text + 1);
        if (text->size > 0 && body[text->size - 1] == '\0') listener->setProgramEntry(at, body);
    } else if (object.body.otype == urids.control && hasIndex && value && value->type == urids.atomFloat) {
        listener->setParameter(at, reinterpret_cast<const LV2_Atom_Float*>(value)->body);
    }
}

float PortController::parameterValue(std::int32_t index)
{
    // As the in-process editor sees it: only the parameters have values.
    return isParameterIndex(index) ? values[static_cast<std::size_t>(index)] : 0.0f;
}

std::int32_t PortController::learnedController(std::int32_t index)
{
    return isParameterIndex(index) ? learned[static_cast<std::size_t>(index)] : 0;
}

bool PortController::processorHasSse() { return systemServices().processorHasSse(); }

void PortController::setParameterAutomated(std::int32_t index, float value)
{
    if (isParameterIndex(index)) {
        values[static_cast<std::size_t>(index)] = value;
        write(controller, static_cast<std::uint32_t>(index), sizeof value, 0, &value);
        return;
    }
    LV2_Atom_Forge_Frame frame;
    begin(urids.control, frame);
    lv2_atom_forge_key(&forge, urids.index);
    lv2_atom_forge_int(&forge, index);
    lv2_atom_forge_key(&forge, urids.value);
    lv2_atom_forge_float(&forge, value);
    send(frame);
}

void PortController::beginEdit(std::int32_t index)
{
    if (touch && isParameterIndex(index)) touch->touch(touch->handle, static_cast<std::uint32_t>(index), true);
}

void PortController::endEdit(std::int32_t index)
{
    if (touch && isParameterIndex(index)) touch->touch(touch->handle, static_cast<std::uint32_t>(index), false);
}

void PortController::setProgram(std::int32_t chosen)
{
    LV2_Atom_Forge_Frame frame;
    begin(urids.program, frame);
    lv2_atom_forge_key(&forge, urids.index);
    lv2_atom_forge_int(&forge, chosen);
    send(frame);
}

}  // namespace lv2bundle
