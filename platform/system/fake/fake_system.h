// A scripted stand-in for the operating system, for tests: it records every
// message box and answers as told, keeps settings and files in memory, and
// fails on request.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/system_services.h"

struct ShownMessage {
    std::string text;
    std::string caption;
    MessageButtons buttons;
    std::uintptr_t owner;  // MessageOwner's window when it was shown
};

class FakeSystem final : public SystemServices {
public:
    std::string modulePath() override { return modulePathValue; }
    BankNameRule bankNameRule() override { return bankNameRuleValue; }
    std::span<const std::uint8_t> moduleResource(const char* type, int id) override;
    std::uint32_t readSettingsNumber(const std::string& keyPath, const std::string& valueName) override;
    bool writeSettingsNumber(const std::string& keyPath, const std::string& valueName,
                             std::uint32_t number) override;
    MessageAnswer showMessage(const std::string& text, const std::string& caption,
                              MessageButtons buttons) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override;
    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool processorHasSse() override { return hasSse; }

    // Back to a fresh machine: no module path, settings, files or messages.
    void reset();

    std::string modulePathValue;
    BankNameRule bankNameRuleValue = BankNameRule::replaceExtension;
    std::map<std::string, std::uint32_t> settings;  // "key path" + '|' + value name
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Resources that stand in for the module's own, keyed by type name and id.
    std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> resources;
    std::vector<ShownMessage> messages;
    std::deque<MessageAnswer> answers;  // answers to questions, in order; No when exhausted
    // Runs inside every message box, as the host's window messages may on a
    // real desktop (a host closing the editor while a question waits).
    std::function<void()> whileShowing;
    bool settingsFail = false;
    bool filesFail = false;
    bool hasSse = true;
    bool bitmapsRunOutOfMemory = false;  // reading a "BITMAP" resource throws std::bad_alloc
};

// The instance systemServices() answers in test binaries.
FakeSystem& fakeSystem();
