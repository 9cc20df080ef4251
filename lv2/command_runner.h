// The menu commands the editor confirmed in its own process, carried out for
// the DSP: what touches files (the bank file, the settings store) on the
// host's worker thread, what changes the effect on the audio thread, and the
// messages the command shows kept for the editor. Without a worker from the
// host, or with its queue full, a command that needs one is refused with a
// message that says so. A job the host never answers blocks later commands
// only for a while: after kJobTimeout of audio the next command takes over.
//
// Thread classes: take, advance, respond and outbox: audio (run and
// work_response); work: the host's worker thread, between a schedule and its
// response.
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
    // The audio the run just processed: it times the job with the worker.
    void advance(std::uint32_t frames);
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, std::uint32_t size,
                           const void* data);
    LV2_Worker_Status respond(std::uint32_t size, const void* data);
    // The messages waiting for the notify port.
    CommandMessages& outbox() { return messages; }

private:
    struct Request {
        float value;
        std::uint32_t userBank;
        std::uint32_t job;  // counts the jobs; its parity names the result's room
    };
    // What one job leaves for its response: the worker's from a schedule to
    // the response, the audio thread's after. Two, so that a job that comes
    // back after its time-out never shares its room with the one that took over.
    struct Result {
        CommandMessages messages;
        bool bankRead = false;
        std::size_t bankSize = 0;
        std::array<std::uint8_t, kBankImageSize> bank{};
    };
    // Ten seconds at 48 kHz: far beyond any file work, short beside a session.
    static constexpr std::uint64_t kJobTimeout = 480000;

    Effect& effect;
    const LV2_Worker_Schedule* schedule;
    bool running = false;  // a request is with the worker: the next waits for its response or the time-out
    std::uint32_t job = 0;  // the job with the worker, or the last one
    std::uint64_t framesWaited = 0;  // audio processed since it was scheduled
    CommandMessages messages;
    std::array<Result, 2> results;
};

}  // namespace lv2bundle
