/*
 * Lets the editor work from another process than the effect, by keeping copies of the effect's
 * values and turning edits into port writes. Incoming data enters through portEvent: plain floats
 * update a parameter at once, while atom objects go on to takeNews, which refreshes the copies and
 * tells the listener. Outgoing parameter changes travel as control-port floats, and the rest as
 * atom objects built between begin and send. Those objects share one forge and one scratch buffer,
 * so a message must be sent before the next is begun. Command messages from the DSP wait in a
 * queue until showMessages is called.
 */
#include "lv2/port_controller.h"

#include <cmath>
#include <cstring>

#include <lv2/atom/util.h>

#include "lv2/bundle_layout.h"
#include "platform/system/system_services.h"
#include "programs/menu_commands.h"

namespace lv2bundle {

namespace {

// The elements lie directly behind the returned header, so callers read them at list + 1. A vector
// longer than kNumParameters passes too, and its tail is ignored.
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

// A string atom's text; null unless the forge's terminator ends it.
const char* stringOf(const LV2_Atom* atom, LV2_URID stringType)
{
    // An empty body is refused first, because size - 1 would wrap. The text "Hi" has size 3, so
    // body[2] must be the terminator.
    if (!atom || atom->type != stringType || atom->size == 0) return nullptr;
    const char* body = reinterpret_cast<const char*>(atom + 1);
    return body[atom->size - 1] == '\0' ? body : nullptr;
}

}  // namespace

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
    // Format 0 is LV2's plain float for a control port. The value is stored even without a
    // listener, so parameterValue stays current.
    if (port < kControlPortCount && format == 0 && size == sizeof(float)) {
        std::memcpy(&values[port], buffer, sizeof(float));
        if (listener) listener->setParameter(static_cast<std::int32_t>(port), values[port]);
        return;
    }
    // The size must cover an atom header before the header's own fields are read; the total it
    // announces is then checked against what was delivered.
    if (port != kNotifyOut || format != urids.eventTransfer || size < sizeof(LV2_Atom)) return;
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    if (atom->type != urids.atomObject || lv2_atom_total_size(atom) > size) return;
    takeNews(*reinterpret_cast<const LV2_Atom_Object*>(atom));
}

void PortController::takeNews(const LV2_Atom_Object& object)
{
    // Taken before the listener test, so a command's messages are queued even when no listener is
    // set. Other news is dropped in that case and its copies stay unchanged.
    if (object.body.otype == urids.message) {
        takeMessage(object);
        return;
    }
    if (!listener) return;
    const LV2_Atom* index = nullptr;
    const LV2_Atom* value = nullptr;
    const LV2_Atom* programValue = nullptr;
    const LV2_Atom* valueList = nullptr;
    const LV2_Atom* learnedList = nullptr;
    const LV2_Atom* text = nullptr;
    const LV2_Atom* pendingValue = nullptr;
    const LV2_Atom* rateValue = nullptr;
    // Keys missing from the object leave their pointers null, so each property below is tested and
    // applied by itself.
    lv2_atom_object_get(&object, urids.index, &index, urids.value, &value, urids.programKey, &programValue,
                        urids.values, &valueList, urids.learned, &learnedList, urids.text, &text, urids.pending,
                        &pendingValue, urids.rate, &rateValue, 0);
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
        if (rateValue && rateValue->type == urids.atomFloat) {
            const float taken = reinterpret_cast<const LV2_Atom_Float*>(rateValue)->body;
            // Zero, negative, infinite and NaN rates leave the last good one in place.
            if (taken > 0.0f && std::isfinite(taken)) rate = taken;
        }
        // Stored ahead of refreshLearnViews below, so a listener reading the pending target from
        // there finds the new one.
        if (pendingValue && pendingValue->type == urids.atomInt) {
            const std::int32_t target = reinterpret_cast<const LV2_Atom_Int*>(pendingValue)->body;
            pendingLearn = isParameterIndex(target) ? target : -1;
        }
        if (const auto* list = vectorOf(learnedList, urids.atomVector, urids.atomInt, sizeof(std::int32_t))) {
            std::memcpy(learned.data(), list + 1, sizeof learned);
            listener->refreshLearnViews();
        }
    } else if (object.body.otype == urids.entry && isProgramIndex(at)) {
        if (const char* body = stringOf(text, urids.atomString)) listener->setProgramEntry(at, body);
    } else if (object.body.otype == urids.control && hasIndex && value && value->type == urids.atomFloat) {
        listener->setParameter(at, reinterpret_cast<const LV2_Atom_Float*>(value)->body);
    }
}

void PortController::takeMessage(const LV2_Atom_Object& object)
{
    const LV2_Atom* text = nullptr;
    const LV2_Atom* caption = nullptr;
    lv2_atom_object_get(&object, urids.text, &text, urids.caption, &caption, 0);
    const char* textBody = stringOf(text, urids.atomString);
    const char* captionBody = stringOf(caption, urids.atomString);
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
    // A value at kCommandIndex that names no command falls through and is treated like any other
    // index.
    if (index == kCommandIndex && findMenuCommand(value)) {
        runMenuCommand(value);
        return;
    }
    if (isParameterIndex(index)) {
        // Kept here as well, so parameterValue returns the new value without waiting for the DSP.
        values[static_cast<std::size_t>(index)] = value;
        write(controller, static_cast<std::uint32_t>(index), sizeof value, 0, &value);
        return;
    }
    // Indices outside the parameters have no port of their own. The DSP ignores a parameter index
    // arriving this way.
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

// The local program is left alone until news from the DSP brings the current one. The DSP ignores
// an index that is no program.
void PortController::setProgram(std::int32_t chosen)
{
    LV2_Atom_Forge_Frame frame;
    begin(urids.program, frame);
    lv2_atom_forge_key(&forge, urids.index);
    lv2_atom_forge_int(&forge, chosen);
    send(frame);
}

}  // namespace lv2bundle
