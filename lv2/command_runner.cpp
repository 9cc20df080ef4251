#include "lv2/command_runner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace lv2bundle {

namespace {

constexpr char kNoWorker[] = "Command not run: the host gives this plug-in no worker thread!";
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
    if (running) {
        messages.add(kStillRunning, kErrorCaption);
        return;
    }
    // Set first: a host may answer from inside schedule_work.
    running = true;
    const Request request{value, userBank ? 1u : 0u};
    if (schedule->schedule_work(schedule->handle, sizeof request, &request) != LV2_WORKER_SUCCESS) {
        running = false;
        messages.add(kNoWorker, kErrorCaption);
    }
}

LV2_Worker_Status CommandRunner::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                      std::uint32_t size, const void* data)
{
    Request request{};
    if (size != sizeof request || !data) return LV2_WORKER_ERR_UNKNOWN;
    std::memcpy(&request, data, sizeof request);
    workMessages.clear();
    bankRead = false;
    const MenuCommandEntry* entry = findMenuCommand(request.value);
    if (entry && entry->command == MenuCommand::loadFactory) {
        // Only the read happens here; the programs change on the audio thread,
        // which tells the host and the editor.
        if (request.userBank) {
            if (const std::optional<std::vector<std::uint8_t>> file = effect.readUserBank()) {
                bankSize = std::min(file->size(), bank.size());
                std::memcpy(bank.data(), file->data(), bankSize);
                bankRead = true;
            }
        }
    } else if (entry) {
        CarriedDialogs dialogs(workMessages);
        effect.runConfirmedCommand(request.value, dialogs);
    }
    return respond(handle, sizeof request, &request);
}

LV2_Worker_Status CommandRunner::respond(std::uint32_t size, const void* data)
{
    Request request{};
    if (size != sizeof request || !data) return LV2_WORKER_ERR_UNKNOWN;
    std::memcpy(&request, data, sizeof request);
    running = false;
    const MenuCommandEntry* entry = findMenuCommand(request.value);
    if (entry && entry->command == MenuCommand::loadFactory) {
        if (bankRead)
            effect.reloadPrograms(std::span<const std::uint8_t>(bank.data(), bankSize));
        else
            effect.reloadPrograms(std::nullopt);
    }
    messages.append(workMessages);
    return LV2_WORKER_SUCCESS;
}

}  // namespace lv2bundle
