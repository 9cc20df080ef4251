#include <dlfcn.h>

#include "host/lib/module_library.h"

namespace vsthost {

ModuleLibrary ModuleLibrary::open(const std::string& path, std::string& error)
{
    // A bare file name would send dlopen searching the library path; hosts
    // load the file they were given.
    const std::string target = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
        return {};
    }
    return ModuleLibrary(handle);
}

void* ModuleLibrary::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

void ModuleLibrary::release()
{
    if (handle) dlclose(handle);
    handle = nullptr;
}

}  // namespace vsthost
