#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/lib/module_library.h"

namespace vsthost {

ModuleLibrary ModuleLibrary::open(const std::string& path, std::string& error)
{
    // A bare file name would send dlopen searching the library path; hosts
    // load the file they were given.
    const std::string target = path.find('/') == std::string::npos ? "./" + path : path;
    // The loader opens whatever it is given and blocks on a pipe that no one
    // writes: only a regular file, wherever its links lead, is a module.
    struct stat status{};
    if (::stat(target.c_str(), &status) != 0) {
        error = "cannot load " + path + ": " + std::strerror(errno);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        error = "cannot load " + path + ": it is not a regular file";
        return {};
    }
    void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = foreignModule(path);
        if (error.empty()) error = reason ? reason : "cannot load " + path;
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
