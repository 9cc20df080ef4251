// A number naming the calling thread, read without a system call, a lock or
// an allocation, so any thread may ask it, the audio thread included.
#pragma once

#include <cstdint>

std::uintptr_t currentThreadIdentity();
