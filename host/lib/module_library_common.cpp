#include <utility>

#include "host/lib/module_library.h"

namespace vsthost {

ModuleLibrary::~ModuleLibrary() { release(); }

ModuleLibrary::ModuleLibrary(ModuleLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

ModuleLibrary& ModuleLibrary::operator=(ModuleLibrary&& other) noexcept
{
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

}  // namespace vsthost
