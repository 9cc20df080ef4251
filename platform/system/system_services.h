// What the plug-in takes from the operating system, behind one small
// interface: the module's own file and resources, the per-user settings
// store, message boxes, whole-file access and the processor's features.
// The module links the POSIX or the Win32 implementation, tests a fake.
//
// Thread classes: instantiation and the user-interface thread, never the
// audio thread (every call may touch a file, the registry or a window);
// moduleResource and processorHasSse may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/message_answer.h"
#include "platform/system/bank_file_name.h"

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // The module's full file name as the platform reports it; empty when unknown.
    virtual std::string modulePath() = 0;

    // How this platform names the bank file beside the module.
    virtual BankNameRule bankNameRule() = 0;

    // A resource built into the module (type name and numeric id); empty when absent.
    virtual std::span<const std::uint8_t> moduleResource(const char* type, int id) = 0;

    // The per-user settings store: 32-bit numbers under a key path such as
    // "Software\\Orbanel\\Vexmora". Reading answers 0 when the key cannot be
    // opened, when this very call had to create it, or when the value is not
    // 4 bytes; writing creates the key when missing and answers success.
    virtual std::uint32_t readSettingsNumber(const std::string& keyPath, const std::string& valueName) = 0;
    virtual bool writeSettingsNumber(const std::string& keyPath, const std::string& valueName,
                                     std::uint32_t number) = 0;

    // A modal message box owned by no window.
    virtual MessageAnswer showMessage(const std::string& text, const std::string& caption,
                                      MessageButtons buttons) = 0;

    // At most maxBytes of a whole file; nothing when it does not open.
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) = 0;

    // Replaces a file so that readers see the old or the new content, never a
    // torn one; false when it cannot be created or written (the old file stays).
    virtual bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;

    virtual bool processorHasSse() = 0;
};

// The implementation linked into this binary.
SystemServices& systemServices();
