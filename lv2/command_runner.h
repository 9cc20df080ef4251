// The menu commands the editor confirmed in its own process, carried out for
// the DSP: what touches files (the bank file, the settings store) on the
// host's worker thread, what changes the effect on the audio thread, and the
// messages the command shows kept for the editor. Without a worker from the
// host a command that needs one is refused with a message.
//
// Thread classes: take, respond and outbox: audio (run and work_response);
// work: the host's worker thread, between a schedule and its response.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <lv2/worker/worker.h>

#include "effect/effect.h"
#include "lv2/command_messages.h"

namespace lv2bundle {

class CommandRunner {
public:
    CommandRunner(Effect& effect, const LV2_Worker_Schedule* schedule) : effect(effect), schedule(schedule) {}

    // A command value the user answered Yes to, and the answer to
    // LoadFactory's second question.
    void take(float value, bool userBank);
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, std::uint32_t size,
                           const void* data);
    LV2_Worker_Status respond(std::uint32_t size, const void* data);
    // The messages waiting for the notify port.
    CommandMessages& outbox() { return messages; }

private:
    struct Request {
        float value;
        std::uint32_t userBank;
    };

    Effect& effect;
    const LV2_Worker_Schedule* schedule;
    bool running = false;  // a request is with the worker: the next waits for its response
    CommandMessages messages;

    // The worker's from a schedule to its response, the audio thread's after.
    CommandMessages workMessages;
    bool bankRead = false;
    std::size_t bankSize = 0;
    std::array<std::uint8_t, kBankImageSize> bank{};
};

}  // namespace lv2bundle
