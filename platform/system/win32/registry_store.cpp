/*
 * Stores and fetches one DWORD at a time, opening the key for each call and closing it when
 * OpenKey leaves scope. Both directions ask for read and write access, so a key the user may read
 * but not write reads as 0.
 */
#include "platform/system/win32/registry_store.h"

#include <windows.h>

namespace {

// The key under HKEY_CURRENT_USER, created when missing; closed on scope exit.
class OpenKey {
public:
    explicit OpenKey(const std::string& keyPath)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &key, &disposition)
            != ERROR_SUCCESS)
            key = nullptr;
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey()
    {
        if (key) RegCloseKey(key);
    }
    HKEY handle() const { return key; }
    bool createdNow() const { return disposition == REG_CREATED_NEW_KEY; }

private:
    HKEY key = nullptr;
    // 0 is neither of the registry's two answers, so a failed open does not count as created now.
    DWORD disposition = 0;
};

}  // namespace

std::uint32_t readRegistryDword(const std::string& keyPath, const std::string& valueName)
{
    OpenKey key(keyPath);
    if (!key.handle() || key.createdNow()) return 0;
    DWORD number = 0;
    // Capacity going in, stored size coming out: a 2-byte value succeeds with size 2 and is
    // refused by the size check below.
    DWORD size = sizeof number;
    if (RegQueryValueExA(key.handle(), valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size)
            != ERROR_SUCCESS
        || size != sizeof number)
        return 0;
    return number;
}

bool writeRegistryDword(const std::string& keyPath, const std::string& valueName, std::uint32_t number)
{
    OpenKey key(keyPath);
    if (!key.handle()) return false;
    const DWORD stored = number;
    return RegSetValueExA(key.handle(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                          sizeof stored)
           == ERROR_SUCCESS;
}
