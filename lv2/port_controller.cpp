#include "lv2/port_controller.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "lv2/bundle_layout.h"
#include "lv2/message_atoms.h"
#include "platform/system/system_services.h"
#include "programs/menu_commands.h"

namespace lv2bundle {


// A null touchFeature turns beginEdit and endEdit into no-ops, and an empty bankFilePath means the
// user-bank question is not asked.
PortController::PortController(const LV2_URID_Map& map, LV2UI_Write_Function writeFunction,
                               LV2UI_Controller hostController, const LV2UI_Touch* touchFeature,
                               std::string bankFilePath)
    : urids(map), write(writeFunction), controller(hostController), touch(touchFeature),
      bankFile(std::move(bankFilePath))
{
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
}

// Starts again at the front of scratch, overwriting whatever was there. The forge keeps a pointer
// to frame until send pops it, so the caller's frame must live that long.
void PortController::begin(LV2_URID type, LV2_Atom_Forge_Frame& frame)
{
    lv2_atom_forge_set_buffer(&forge, scratch.data(), scratch.size());
    lv2_atom_forge_object(&forge, &frame, 0, type);
}

// The size written covers the atom header as well as its body: an object without properties has a
// body of 8 bytes and goes out as 16.
void PortController::send(LV2_Atom_Forge_Frame& frame)
{
    lv2_atom_forge_pop(&forge, &frame);
    const auto* message = reinterpret_cast<const LV2_Atom*>(scratch.data());
    write(controller, kEventsIn, lv2_atom_total_size(message), urids.eventTransfer, message);
}

// The object's type is the whole request. The DSP answers with its news and all program entries,
// the latter spread over several blocks if room runs short.
void PortController::requestUpdate()
{
    LV2_Atom_Forge_Frame frame;
    begin(urids.update, frame);
    send(frame);
}

void PortController::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    if (!buffer) return;
    if (port < kControlPortCount && format == 0 && size == sizeof(float)) {
        std::memcpy(&values[port], buffer, sizeof(float));
        if (listener) listener->setParameter(static_cast<std::int32_t>(port), values[port]);
        return;
    }
    // The message must lie within what the host handed over, its own header first.
    if (port != kNotifyOut || format != urids.eventTransfer || size < sizeof(LV2_Atom)) return;
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    if (atom->size > size - sizeof(LV2_Atom)) return;
    if (const LV2_Atom_Object* object = objectOf(atom, urids.atomObject)) takeNews(*object);
}

void PortController::takeNews(const LV2_Atom_Object& object)
{
    if (object.body.otype == urids.message) {
        takeMessage(object);
        return;
    }
    if (!listener) return;
    const LV2_URID keys[] = {urids.index,   urids.programKey, urids.values,  urids.changed, urids.stale,
                             urids.learned, urids.text,       urids.pending, urids.rate};
    const LV2_Atom* found[std::size(keys)];
    propertiesOf(object, keys, found);
    const auto [index, programValue, valueList, changedValues, staleValues, learnedList, text, pendingValue,
                rateValue] = found;

    if (object.body.otype == urids.news) {
        const std::optional<std::int32_t> newProgram = intOf(programValue, urids.atomInt);
        if (newProgram && isProgramIndex(*newProgram)) {
            program = *newProgram;
            listener->showCurrentProgram();
        }
        std::array<float, kNumParameters> effectValues{};
        if (vectorInto(valueList, urids.atomVector, urids.atomFloat, sizeof(float), kNumParameters,
                       effectValues.data()))
            takeEffectValues(effectValues, intOf(changedValues, urids.atomInt).value_or(0),
                             intOf(staleValues, urids.atomInt).value_or(0));
        if (const std::optional<float> taken = floatOf(rateValue, urids.atomFloat);
            taken && *taken > 0.0f && std::isfinite(*taken))
            rate = *taken;
        if (const std::optional<std::int32_t> target = intOf(pendingValue, urids.atomInt))
            pendingLearn = isParameterIndex(*target) ? *target : -1;
        if (vectorInto(learnedList, urids.atomVector, urids.atomInt, sizeof(std::int32_t), kNumParameters,
                       learned.data()))
            listener->refreshLearnViews();
    } else if (object.body.otype == urids.entry) {
        const std::optional<std::int32_t> at = intOf(index, urids.atomInt);
        const char* body = stringOf(text, urids.atomString);
        if (at && isProgramIndex(*at) && body) listener->setProgramEntry(*at, body);
    }
}

// The values the effect changed by itself (a program, a MIDI controller, a
// restored state) reach the editor here; those the host set reach it as port
// events, so each value comes one way. Where the host's control holds
// another value than the one that sounds (the effect changed it, and no port
// follows the effect), the editor writes it to the port, as the host's own
// control would have: what the host shows and saves is then what sounds.
void PortController::takeEffectValues(const std::array<float, kNumParameters>& effectValues, std::int32_t changed,
                                      std::int32_t stale)
{
    for (std::int32_t i = 0; i < kNumParameters; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t bit = 1 << i;
        if (stale & bit)
            writeParameter(i, effectValues[at]);
        else if (changed & bit)
            values[at] = effectValues[at];
        else
            continue;
        listener->setParameter(i, values[at]);
    }
}

void PortController::writeParameter(std::int32_t index, float value)
{
    values[static_cast<std::size_t>(index)] = value;
    write(controller, static_cast<std::uint32_t>(index), sizeof value, 0, &value);
}

void PortController::takeMessage(const LV2_Atom_Object& object)
{
    const LV2_URID keys[] = {urids.text, urids.caption};
    const LV2_Atom* found[std::size(keys)];
    propertiesOf(object, keys, found);
    const char* textBody = stringOf(found[0], urids.atomString);
    const char* captionBody = stringOf(found[1], urids.atomString);
    if (textBody && captionBody) shown.emplace_back(textBody, captionBody);
}

void PortController::showMessages()
{
    // Taken off first: a host may call idle again while one is shown.
    while (!shown.empty()) {
        // Bound by value, not by reference: pop_front destroys the queue's element while the text
        // is still needed.
        const auto [text, caption] = std::move(shown.front());
        shown.pop_front();
        systemServices().showMessage(text, caption, MessageButtons::ok);
    }
}

void PortController::runMenuCommand(float value)
{
    const MenuCommandEntry* entry = findMenuCommand(value);
    const auto ask = [](const char* question, MessageButtons buttons) {
        return systemServices().showMessage(question, kQuestionCaption, buttons) == MessageAnswer::yes;
    };
    // An unknown value or a No ends here, with nothing sent to the DSP.
    if (!entry || !ask(entry->question, kCommandQuestionButtons)) return;
    // The bank file is the DSP's to read; whether it opens is all the question needs.
    const bool userBank = entry->command == MenuCommand::loadFactory && !bankFile.empty() &&
                          systemServices().readFile(bankFile, 1) &&
                          ask(kUserBankQuestion, kUserBankQuestionButtons);
    // A No to the second question still sends the command; userBank is then false and the DSP
    // reloads its programs without the bank file.
    LV2_Atom_Forge_Frame frame;
    begin(urids.command, frame);
    lv2_atom_forge_key(&forge, urids.value);
    lv2_atom_forge_float(&forge, value);
    lv2_atom_forge_key(&forge, urids.userBank);
    lv2_atom_forge_bool(&forge, userBank);
    send(frame);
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
    if (index == kCommandIndex && findMenuCommand(value)) {
        runMenuCommand(value);
        return;
    }
    if (isParameterIndex(index)) {
        writeParameter(index, value);
        return;
    }
    // The about view and the programs menu are the editor's own to show,
    // and it showed them already; the program chosen goes as a Program.
    if (!isControlMessageIndex(index)) return;
    LV2_Atom_Forge_Frame frame;
    begin(urids.control, frame);
    lv2_atom_forge_key(&forge, urids.index);
    lv2_atom_forge_int(&forge, index);
    lv2_atom_forge_key(&forge, urids.value);
    lv2_atom_forge_float(&forge, value);
    send(frame);
}

// Tells the host that the user holds the control; endEdit must follow with the same index to
// release it.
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
    if (!isProgramIndex(chosen)) return;
    // Shown at once; the DSP's news of it brings the program's values.
    program = chosen;
    LV2_Atom_Forge_Frame frame;
    begin(urids.program, frame);
    lv2_atom_forge_key(&forge, urids.index);
    lv2_atom_forge_int(&forge, chosen);
    send(frame);
}

}  // namespace lv2bundle
