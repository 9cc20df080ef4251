/*
 * Loads, searches and frees modules through the Windows loader, with the HMODULE kept as the
 * class's plain pointer.
 */
#include <windows.h>

#include "host/lib/module_library.h"

namespace vsthost {

ModuleLibrary ModuleLibrary::open(const std::string& path, std::string& error)
{
    HMODULE handle = LoadLibraryA(path.c_str());
    if (!handle) {
        // Fetched first, since foreignModule opens the file and may overwrite the thread's last
        // error.
        const DWORD code = GetLastError();
        error = foreignModule(path);
        if (error.empty()) error = "cannot load " + path + " (Windows error " + std::to_string(code) + ")";
        return {};
    }
    return ModuleLibrary(handle);
}

void* ModuleLibrary::symbol(const char* name) const
{
    if (!handle) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void ModuleLibrary::release()
{
    if (handle) FreeLibrary(static_cast<HMODULE>(handle));
    handle = nullptr;
}

}  // namespace vsthost
