/*
 * Holds the ownership rules shared by both platforms: one object owns a handle, and moving it
 * leaves the source empty.
 */
#include <utility>

#include "host/lib/module_library.h"

namespace vsthost {

ModuleLibrary::~ModuleLibrary() { release(); }

ModuleLibrary::ModuleLibrary(ModuleLibrary&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}

ModuleLibrary& ModuleLibrary::operator=(ModuleLibrary&& other) noexcept
{
    if (this != &other) {
        release();
        handle = std::exchange(other.handle, nullptr);
    }
    return *this;
}

}  // namespace vsthost
