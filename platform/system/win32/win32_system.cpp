// The operating-system services of the Windows module.
#include <intrin.h>
#include <windows.h>

#include <cstring>

#include "platform/system/module_handle.h"
#include "platform/system/system_services.h"
#include "platform/system/win32/file_access.h"
#include "platform/system/win32/registry_store.h"

namespace {

constexpr DWORD kModulePathCapacity = 1024;

// The resource compiler files BITMAP statements under the system's bitmap
// type, not under a type of that name; other types are named ones.
LPCSTR resourceType(const char* type) { return std::strcmp(type, "BITMAP") == 0 ? RT_BITMAP : type; }

// A message box of the editor's opens centred over the editor window: a hook
// on the thread moves the box when it is first activated, then leaves.
thread_local HHOOK centringHook = nullptr;
thread_local RECT centreOver{};

LRESULT CALLBACK centreMessageBox(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = centringHook;
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        RECT boxArea{};
        if (GetWindowRect(box, &boxArea)) {
            const LONG width = boxArea.right - boxArea.left, height = boxArea.bottom - boxArea.top;
            SetWindowPos(box, nullptr, (centreOver.left + centreOver.right - width) / 2,
                         (centreOver.top + centreOver.bottom - height) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        UnhookWindowsHookEx(hook);
        centringHook = nullptr;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

// Owned by the host's top-level window (so it stays above it) and centred
// over the editor window while the editor runs what asks; owner-less else.
int ownedMessageBox(const std::string& text, const std::string& caption, UINT style)
{
    const HWND editor = reinterpret_cast<HWND>(MessageOwner::window());
    HWND owner = nullptr;
    if (editor && IsWindow(editor) && GetWindowRect(editor, &centreOver)) {
        owner = GetAncestor(editor, GA_ROOT);
        centringHook = SetWindowsHookExA(WH_CBT, centreMessageBox, nullptr, GetCurrentThreadId());
    }
    const int answer = MessageBoxA(owner, text.c_str(), caption.c_str(), style);
    if (centringHook) UnhookWindowsHookEx(centringHook);
    centringHook = nullptr;
    return answer;
}

class Win32System final : public SystemServices {
public:
    std::string modulePath() override
    {
        // Without the module's handle the call would name the host's program.
        if (!moduleHandle()) return {};
        char buffer[kModulePathCapacity];
        const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(moduleHandle()), buffer, kModulePathCapacity);
        // A name that filled the buffer was cut short: no usable path.
        if (length == 0 || length >= kModulePathCapacity) return {};
        return std::string(buffer, length);
    }

    BankNameRule bankNameRule() override { return BankNameRule::overwriteLastThree; }

    std::span<const std::uint8_t> moduleResource(const char* type, int id) override
    {
        HMODULE module = static_cast<HMODULE>(moduleHandle());
        if (!module || !type) return {};
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), resourceType(type));
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module, found);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes) return {};
        return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
    }

    std::uint32_t readSettingsNumber(const std::string& keyPath, const std::string& valueName) override
    {
        return readRegistryDword(keyPath, valueName);
    }

    bool writeSettingsNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number) override
    {
        return writeRegistryDword(keyPath, valueName, number);
    }

    MessageAnswer showMessage(const std::string& text, const std::string& caption, MessageButtons buttons) override
    {
        if (buttons == MessageButtons::ok) {
            ownedMessageBox(text, caption, MB_OK);
            return MessageAnswer::ok;
        }
        const UINT style = MB_YESNO | (buttons == MessageButtons::yesNoDefaultNo ? MB_DEFBUTTON2 : 0);
        return ownedMessageBox(text, caption, style) == IDYES ? MessageAnswer::yes : MessageAnswer::no;
    }

    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override
    {
        return readFileBytes(path, maxBytes);
    }

    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override
    {
        return replaceFileAtomically(path, bytes);
    }

    bool processorHasSse() override
    {
        int registers[4] = {};  // eax, ebx, ecx, edx
        __cpuid(registers, 1);
        return (registers[3] & (1 << 25)) != 0;
    }
};

}  // namespace

SystemServices& systemServices()
{
    static Win32System instance;
    return instance;
}
