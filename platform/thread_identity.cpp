#include "platform/thread_identity.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

// Windows: the id kept in the thread's own block (the threads library's
// pthread_self would allocate and duplicate a handle the first time a
// thread it did not create asks). Elsewhere pthread_self reads thread-local
// storage.
std::uintptr_t currentThreadIdentity()
{
#if defined(_WIN32)
    return std::uintptr_t(GetCurrentThreadId());
#else
    return std::uintptr_t(pthread_self());
#endif
}
