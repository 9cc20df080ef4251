// PLACEHOLDER: replaced by the presets work.
#include "platform/system/system_services.h"
#include "platform/system/module_handle.h"

namespace {
class Win32System final : public SystemServices {
public:
    std::string modulePath() override { return {}; }
    std::span<const std::uint8_t> moduleResource(const char*, int) override { return {}; }
    std::uint32_t readSettingsNumber(const std::string&, const std::string&) override { return 0; }
    bool writeSettingsNumber(const std::string&, const std::string&, std::uint32_t) override { return false; }
    MessageAnswer showMessage(const std::string&, const std::string&, MessageButtons) override
    {
        return MessageAnswer::no;
    }
    std::optional<std::vector<std::uint8_t>> readFile(const std::string&, std::size_t) override { return {}; }
    bool replaceFile(const std::string&, std::span<const std::uint8_t>) override { return false; }
    bool processorHasSse() override { return true; }
};
}  // namespace

SystemServices& systemServices()
{
    static Win32System instance;
    return instance;
}

namespace {
void* storedModuleHandle = nullptr;
}
void setModuleHandle(void* handle) { storedModuleHandle = handle; }
void* moduleHandle() { return storedModuleHandle; }
