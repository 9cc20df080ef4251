/*
 * Fills a table of function pointers by looking each name up with dlsym. The main Xlib functions
 * are required, the later ones may stay null one by one, and MIT-SHM's are kept all together or
 * not at all.
 */
#include "platform/gui/x11/xlib_functions.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& target)
{
    target = reinterpret_cast<Function>(::dlsym(library, name));
    return target != nullptr;
}

void loadSharedMemory(XlibFunctions& functions, const char* xextName)
{
    void* library = xextName ? ::dlopen(xextName, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!library) return;
    bool complete = true;
// find stands before && so that it runs for every name, even after one is missing.
#define VEXMORA_XSHM_LOAD(name) complete = find(library, #name, functions.name) && complete;
    VEXMORA_XSHM_FUNCTIONS(VEXMORA_XSHM_LOAD)
#undef VEXMORA_XSHM_LOAD
    if (complete) return;
// hasSharedMemory tests a single pointer, so a partial set has to be cleared whole.
#define VEXMORA_XSHM_CLEAR(name) functions.name = nullptr;
    VEXMORA_XSHM_FUNCTIONS(VEXMORA_XSHM_CLEAR)
#undef VEXMORA_XSHM_CLEAR
    ::dlclose(library);
}

}  // namespace

bool loadXlibFunctions(XlibFunctions& functions, const char* x11Name, const char* xextName)
{
    void* library = ::dlopen(x11Name, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    // Filled apart from the caller's table, which stays untouched on failure.
    XlibFunctions loaded;
    bool complete = true;
#define VEXMORA_XLIB_LOAD(name) complete = find(library, #name, loaded.name) && complete;
    VEXMORA_XLIB_FUNCTIONS(VEXMORA_XLIB_LOAD)
#undef VEXMORA_XLIB_LOAD
    if (!complete) {
        ::dlclose(library);
        return false;
    }
#define VEXMORA_XLIB_LOAD_LATER(name) find(library, #name, loaded.name);
    VEXMORA_XLIB_LATER_FUNCTIONS(VEXMORA_XLIB_LOAD_LATER)
#undef VEXMORA_XLIB_LOAD_LATER
    loadSharedMemory(loaded, xextName);
    functions = loaded;
    return true;
}

const XlibFunctions* xlib()
{
    // Runs once: a failed load is remembered as null and not tried again.
    static const XlibFunctions* const table = [] {
        static XlibFunctions functions;
        return loadXlibFunctions(functions, "libX11.so.6", "libXext.so.6") ? &functions : nullptr;
    }();
    return table;
}
