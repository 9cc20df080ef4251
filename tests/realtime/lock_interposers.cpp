// Every blocking or trying lock operation of the threads library, the
// once-only and guarded-static initialisers included, defined in the binary
// so that it comes first: each one counts, then calls the definition it
// hides. The next definitions are looked up once, before any window opens.
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <ctime>

#include "audio_thread_probe.h"

#define EXPORTED __attribute__((visibility("default")))

namespace {

// The definition after ours. It is looked up at static initialisation, and on
// first use by whatever runs before that (library start-up takes locks too).
template <typename Function>
class NextDefinition {
public:
    Function* resolve(const char* name)
    {
        Function* found = next.load(std::memory_order_relaxed);
        if (!found) {
            found = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
            next.store(found, std::memory_order_relaxed);
        }
        return found;
    }

private:
    std::atomic<Function*> next{nullptr};
};

}  // namespace

// Defines the function with the given result, name and parameter list; the
// arguments are passed on by name.
#define COUNTED_LOCK(result, name, parameters, ...)                            \
    namespace {                                                                \
    constinit NextDefinition<result parameters> next_##name;                   \
    [[maybe_unused]] auto* const resolved_##name = next_##name.resolve(#name); \
    }                                                                          \
    extern "C" EXPORTED result name parameters                                 \
    {                                                                          \
        countLock(#name);                                                      \
        return next_##name.resolve(#name)(__VA_ARGS__);                        \
    }

COUNTED_LOCK(int, pthread_mutex_lock, (pthread_mutex_t * m), m)
COUNTED_LOCK(int, pthread_mutex_trylock, (pthread_mutex_t * m), m)
COUNTED_LOCK(int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), m, t)
COUNTED_LOCK(int, pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const timespec* t), m, c, t)
COUNTED_LOCK(int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), l)
COUNTED_LOCK(int, pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), l)
COUNTED_LOCK(int, pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const timespec* t), l, t)
COUNTED_LOCK(int, pthread_rwlock_clockrdlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t), l, c, t)
COUNTED_LOCK(int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), l)
COUNTED_LOCK(int, pthread_rwlock_trywrlock, (pthread_rwlock_t * l), l)
COUNTED_LOCK(int, pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const timespec* t), l, t)
COUNTED_LOCK(int, pthread_rwlock_clockwrlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t), l, c, t)
COUNTED_LOCK(int, pthread_spin_lock, (pthread_spinlock_t * s), s)
COUNTED_LOCK(int, pthread_spin_trylock, (pthread_spinlock_t * s), s)
COUNTED_LOCK(int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), c, m)
COUNTED_LOCK(int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), c, m, t)
COUNTED_LOCK(int, pthread_cond_clockwait, (pthread_cond_t * c, pthread_mutex_t* m, clockid_t k, const timespec* t),
             c, m, k, t)
COUNTED_LOCK(int, pthread_once, (pthread_once_t * o, void (*f)()), o, f)
COUNTED_LOCK(int, sem_wait, (sem_t * s), s)
COUNTED_LOCK(int, sem_trywait, (sem_t * s), s)
COUNTED_LOCK(int, sem_timedwait, (sem_t * s, const timespec* t), s, t)
COUNTED_LOCK(int, sem_clockwait, (sem_t * s, clockid_t c, const timespec* t), s, c, t)
// The first use of a function-local static with a dynamic initialiser.
COUNTED_LOCK(int, __cxa_guard_acquire, (long long* guard), guard)
