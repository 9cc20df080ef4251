#include "lv2/command_runner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace lv2bundle {

namespace {

constexpr char kNoWorker[] = "Command not run: the host gives this plug-in no worker thread!";
constexpr char kQueueFull[] = "Command not run: the host's worker queue is full!";
constexpr char kNotScheduled[] = "Command not run: the host's worker refused it!";
constexpr char kStillRunning[] = "Command not run: the last command has not finished yet!";
constexpr char kErrorCaption[] = "Error!";

// The command's messages are kept for the editor; its questions were asked
// there before it came, so a further one finds no one to answer and is No.
class CarriedDialogs final : public CommandDialogs {
public:
    explicit CarriedDialogs(CommandMessages& into) : into(into) {}
    bool confirm(const char*, MessageButtons) override { return false; }
    void inform(const char* text, const char* caption) override { into.add(text, caption); }

private:
    CommandMessages& into;
};

}  // namespace

void CommandRunner::take(float value, bool userBank)
{
    const MenuCommandEntry* entry = findMenuCommand(value);
    if (!entry) return;
    if (entry->command == MenuCommand::forgetLearned) {
        // Touches no file: done at once, worker or not.
        CarriedDialogs dialogs(messages);
        effect.runConfirmedCommand(value, dialogs);
        return;
    }
    if (!schedule) {
        messages.add(kNoWorker, kErrorCaption);
        return;
    }
    if (running && framesWaited < kJobTimeout) {
        messages.add(kStillRunning, kErrorCaption);
        return;
    }
    // Set first: a host may answer from inside schedule_work.
    running = true;
    framesWaited = 0;
    ++job;
    const Request request{value, userBank ? 1u : 0u, job};
    const LV2_Worker_Status status = schedule->schedule_work(schedule->handle, sizeof request, &request);
    if (status != LV2_WORKER_SUCCESS) {
        running = false;
        messages.add(status == LV2_WORKER_ERR_NO_SPACE ? kQueueFull : kNotScheduled, kErrorCaption);
    }
}

void CommandRunner::advance(std::uint32_t frames)
{
    if (running) framesWaited += frames;
}

LV2_Worker_Status CommandRunner::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                      std::uint32_t size, const void* data)
{
    Request request{};
    if (size != sizeof request || !data) return LV2_WORKER_ERR_UNKNOWN;
    std::memcpy(&request, data, sizeof request);
    Result& result = results[request.job % results.size()];
    result.messages.clear();
    result.bankRead = false;
    const MenuCommandEntry* entry = findMenuCommand(request.value);
    if (entry && entry->command == MenuCommand::loadFactory) {
        // Only the read happens here; the programs change on the audio thread,
        // which tells the host and the editor.
        if (request.userBank) {
            if (const std::optional<std::vector<std::uint8_t>> file = effect.readUserBank()) {
                result.bankSize = std::min(file->size(), result.bank.size());
                std::memcpy(result.bank.data(), file->data(), result.bankSize);
                result.bankRead = true;
            }
        }
    } else if (entry) {
        CarriedDialogs dialogs(result.messages);
        effect.runConfirmedCommand(request.value, dialogs);
    }
    return respond(handle, sizeof request, &request);
}

LV2_Worker_Status CommandRunner::respond(std::uint32_t size, const void* data)
{
    Request request{};
    if (size != sizeof request || !data) return LV2_WORKER_ERR_UNKNOWN;
    std::memcpy(&request, data, sizeof request);
    // A job that comes back after another took over has nothing to say.
    if (request.job != job) return LV2_WORKER_SUCCESS;
    running = false;
    const Result& result = results[request.job % results.size()];
    const MenuCommandEntry* entry = findMenuCommand(request.value);
    if (entry && entry->command == MenuCommand::loadFactory) {
        if (result.bankRead)
            effect.reloadPrograms(std::span<const std::uint8_t>(result.bank.data(), result.bankSize));
        else
            effect.reloadPrograms(std::nullopt);
    }
    messages.append(result.messages);
    return LV2_WORKER_SUCCESS;
}

}  // namespace lv2bundle
