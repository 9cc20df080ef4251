#include "platform/gui/x11/xlib_functions.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& target)
{
    target = reinterpret_cast<Function>(::dlsym(library, name));
    return target != nullptr;
}

// Opens the library of that name (none when null) for a group of functions
// that may be missing: load finds them and answers whether all were there;
// when not, clear empties the group again and the library is closed.
template <typename Load, typename Clear>
void loadOptional(const char* name, Load load, Clear clear)
{
    void* library = name ? ::dlopen(name, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!library) return;
    if (load(library)) return;
    clear();
    ::dlclose(library);
}

// The members of GROUP (one of the lists of the header) in target, all
// found in the library of that name or all null.
#define VEXMORA_FIND_MEMBER(name) complete = find(library, #name, group.name) && complete;
#define VEXMORA_CLEAR_MEMBER(name) group.name = nullptr;
#define VEXMORA_LOAD_OPTIONAL_GROUP(target, libraryName, GROUP) \
    loadOptional(                                                \
        libraryName,                                             \
        [&group = (target)](void* library) {                     \
            bool complete = true;                                \
            GROUP(VEXMORA_FIND_MEMBER)                           \
            return complete;                                     \
        },                                                       \
        [&group = (target)] { GROUP(VEXMORA_CLEAR_MEMBER) })

}  // namespace

bool loadXlibFunctions(XlibFunctions& functions, const char* x11Name, const char* xextName, const char* xrandrName)
{
    void* library = ::dlopen(x11Name, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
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
    VEXMORA_LOAD_OPTIONAL_GROUP(loaded, xextName, VEXMORA_XSHM_FUNCTIONS);
    VEXMORA_LOAD_OPTIONAL_GROUP(loaded, xrandrName, VEXMORA_XRANDR_FUNCTIONS);
    functions = loaded;
    return true;
}

const XlibFunctions* xlib()
{
    static const XlibFunctions* const table = [] {
        static XlibFunctions functions;
        return loadXlibFunctions(functions, "libX11.so.6", "libXext.so.6", "libXrandr.so.2") ? &functions : nullptr;
    }();
    return table;
}
