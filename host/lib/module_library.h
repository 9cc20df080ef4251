// A loaded plug-in module (shared object or DLL), released when the object
// goes. Only the loading and symbol lookup differ between the platforms.
#pragma once

#include <string>

namespace vsthost {

class ModuleLibrary {
public:
    ModuleLibrary() = default;
    ~ModuleLibrary();
    ModuleLibrary(ModuleLibrary&& other) noexcept;
    ModuleLibrary& operator=(ModuleLibrary&& other) noexcept;
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads the module; on failure the library stays empty and error says why.
    static ModuleLibrary open(const std::string& path, std::string& error);

    bool isLoaded() const { return handle != nullptr; }
    // Address of an exported function, or null.
    void* symbol(const char* name) const;
    // What the system's loader returned (a VST 3 module's ModuleEntry wants it).
    void* nativeHandle() const { return handle; }

    // When the file is a module of another system or bitness than this
    // build loads, why it cannot load and which tool to run on it; empty
    // otherwise.
    static std::string foreignModule(const std::string& path);

private:
    explicit ModuleLibrary(void* handle) : handle(handle) {}
    void release();

    void* handle = nullptr;
};

}  // namespace vsthost
