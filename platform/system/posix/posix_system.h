// The operating-system services on Linux and other POSIX systems. The module
// keeps its settings in the user's configuration folder; tests construct
// their own instance on a file of their choosing.
#pragma once

#include "platform/system/posix/settings_file.h"
#include "platform/system/system_services.h"

class PosixSystem final : public SystemServices {
public:
    explicit PosixSystem(std::string settingsFilePath);

    // The module's own file, found from the address of its code and made
    // absolute while the module was being loaded.
    std::string modulePath() override;
    BankNameRule bankNameRule() override { return BankNameRule::replaceExtension; }
    // Resources are compiled into the module.
    std::span<const std::uint8_t> moduleResource(const char* type, int id) override;
    std::uint32_t readSettingsNumber(const std::string& keyPath, const std::string& valueName) override;
    bool writeSettingsNumber(const std::string& keyPath, const std::string& valueName,
                             std::uint32_t number) override;
    // There is no dialog window yet: the message goes to standard error as
    // one line, and every question is answered No, so that nothing
    // destructive goes ahead unasked.
    MessageAnswer showMessage(const std::string& text, const std::string& caption, MessageButtons buttons) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override;
    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool processorHasSse() override;

private:
    SettingsFile settings;
};
