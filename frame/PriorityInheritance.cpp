/*
 * Rebuilds the pthread mutex inside a std::recursive_mutex in place as a recursive,
 * priority-inheriting mutex. If that fails, it puts back a plain recursive one. On other platforms
 * it answers false and leaves the lock untouched.
 */
#include "frame/PriorityInheritance.h"

#if defined(__unix__) && !defined(__APPLE__)
#include <pthread.h>

bool InheritPriority(std::recursive_mutex& lock) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return false;
  bool inherits = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0;
  pthread_mutex_t* handle = lock.native_handle();
  if (inherits) {
    pthread_mutex_destroy(handle);
    // A lock and unlock round trip checks that the system accepts the protocol in use, not only in
    // the attributes.
    inherits = pthread_mutex_init(handle, &attributes) == 0 && pthread_mutex_lock(handle) == 0 &&
               pthread_mutex_unlock(handle) == 0;
    if (!inherits) {
      // Back to a plain recursive lock.
      pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
      pthread_mutex_init(handle, &attributes);
    }
  }
  pthread_mutexattr_destroy(&attributes);
  return inherits;
}

#else

bool InheritPriority(std::recursive_mutex&) {
  return false;
}

#endif
