#pragma once
// The plug-in lock as a priority-inheriting lock: a real-time audio thread
// that waits for it lends its priority to the thread holding it, so the wait
// lasts as long as the hold itself and never as long as other threads keep
// the holder from running. POSIX threads only; elsewhere, or where the
// system refuses, the lock stays as it is. Call once, before the lock is used.
#include <mutex>

// True when the lock now inherits priority.
bool InheritPriority(std::recursive_mutex& lock);
