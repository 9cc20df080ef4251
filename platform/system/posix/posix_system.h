// The operating-system services on Linux and other POSIX systems. The module
// keeps its settings in the user's configuration folder; tests construct
// their own instance on a file of their choosing.
#pragma once

#include <functional>
#include <optional>

#include "platform/system/posix/settings_file.h"
#include "platform/system/system_services.h"

// A dialog window for message boxes: the answer, or nothing when no window
// can be opened.
using MessageDialog =
    std::function<std::optional<MessageAnswer>(const std::string& text, const std::string& caption, MessageButtons)>;

// Set to anything but empty, it keeps every message out of windows: test runs
// on a virtual display set it, as nobody is there to answer.
inline constexpr const char* kNoDialogsVariable = "VEXMORA_NO_DIALOGS";

class PosixSystem final : public SystemServices {
public:
    // Without a dialog every message goes to standard error.
    explicit PosixSystem(std::string settingsFilePath, MessageDialog dialog = {});

    // The module's own file, found from the address of its code and made
    // absolute while the module was being loaded.
    std::string modulePath() override;
    BankNameRule bankNameRule() override { return BankNameRule::replaceExtension; }
    // Resources are compiled into the module.
    std::span<const std::uint8_t> moduleResource(const char* type, int id) override;
    std::uint32_t readSettingsNumber(const std::string& keyPath, const std::string& valueName) override;
    bool writeSettingsNumber(const std::string& keyPath, const std::string& valueName,
                             std::uint32_t number) override;
    // The dialog's answer when it opens a window and kNoDialogsVariable is
    // not set; otherwise the message goes to standard error as one line, and
    // every question is answered No, so that nothing destructive goes ahead
    // unasked. The thread that asks (never the audio thread) waits for it.
    MessageAnswer showMessage(const std::string& text, const std::string& caption, MessageButtons buttons) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override;
    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool processorHasSse() override;

private:
    SettingsFile settings;
    MessageDialog dialog;
};
