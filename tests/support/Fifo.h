#pragma once
// A FIFO standing in for a data file, and a guard for file operations that
// must never wait on one: the operation runs on its own thread; if it has not
// finished after a grace period, the guard opens the FIFO's writing end (so a
// reader blocked in open or read gets an empty file) until it finishes, and
// reports that it waited. Test-side; POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace testsupport {

// Makes a FIFO at `path`; false when the file system does not allow it.
inline bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

// True when `operation` finished without waiting on the FIFO at `fifoPath`.
inline bool FinishesWithoutWaiting(const std::string& fifoPath,
                                   const std::function<void()>& operation) {
  std::packaged_task<void()> task(operation);
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  // Generous: an operation that does not wait finishes in microseconds.
  bool waited = done.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    // Only succeeds while a reader has the FIFO open; that reader then sees
    // the end of an empty file.
    const int fd = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  worker.join();
  return !waited;
}

} // namespace testsupport
