// The Windows load hook: it only records the module's handle, which the
// module's file name and resources are found through.
#include <windows.h>

#include "platform/system/module_handle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID)
{
    setModuleHandle(instance);
    return TRUE;
}
