#include "host/tool/file_argument.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vsthost::tool {

#if defined(_WIN32)

std::string fileArgument(const std::string& path)
{
    // "//server/share" and "-" (standard output) are Windows' own.
    if (path.size() < 2 || path[0] != '/' || path[1] == '/') return path;
    // Wine's kernel32 alone has this export; it answers a path on the heap.
    using DosName = WCHAR*(CDECL*)(const char*);
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto dosName =
        kernel ? reinterpret_cast<DosName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
               : nullptr;
    if (!dosName) return path;
    WCHAR* wide = dosName(path.c_str());
    if (!wide) return path;
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(size > 0 ? std::size_t(size) : 0, '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, wide, -1, converted.data(), size, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, wide);
    if (!converted.empty()) converted.pop_back();  // the terminating NUL
    return converted.empty() ? path : converted;
}

#else

std::string fileArgument(const std::string& path) { return path; }

#endif

}  // namespace vsthost::tool
