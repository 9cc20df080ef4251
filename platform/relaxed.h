// Values shared between the host's user-interface and audio threads are plain
// 32-bit fields read and written as relaxed atomics: no ordering is needed (a
// change lands between two samples), but every access is a single indivisible
// load or store, and the fields keep their byte layout in persistent records.
#pragma once

#include <atomic>

template <typename T>
inline T loadRelaxed(const T& field)
{
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T>
inline void storeRelaxed(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// The bank image's fields as the writers of a change store them and a chunk
// copy reads them (see programs/image_changes.h); on x86 both cost nothing
// over relaxed access.
template <typename T>
inline T loadAcquired(const T& field)
{
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}

template <typename T>
inline void storeReleased(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}
