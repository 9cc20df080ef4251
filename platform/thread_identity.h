// A number naming the calling thread, read without a system call, a lock or
// an allocation, so the audio thread may ask it on every block.
#pragma once

#include <cstdint>

std::uintptr_t currentThreadIdentity();
