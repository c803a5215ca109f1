/*
 * Starts a tool with posix_spawnp and collects its standard output through a non-blocking pipe.
 * The constructor leaves either a running child, with pid and pipeFd set, or done already true.
 * FdReady drains the pipe and then calls Poll, which reaps the child without blocking; Reap does a
 * last drain and marks the object done. Cancel and the destructor end a child that is still
 * running, and Wait drives the same FdReady path with poll() when there is no window to run it
 * from.
 */
#include "editor/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& args) {
  if (args.empty()) {
    done = true;
    return;
  }
  int fds[2];
  // Both ends are close-on-exec, but the dup2 onto stdout gives the child a copy without that
  // flag, so the child keeps only fd 1.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    done = true;
    return;
  }
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling whatever the host set.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = -1;
  const int failed = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (failed) {
    ::close(fds[0]);
    done = true;
    return;
  }
  pid = child;
  pipeFd = fds[0];
  // Non-blocking, so the read loops in FdReady and Reap stop at EAGAIN instead of waiting for more
  // output.
  fcntl(pipeFd, F_SETFL, fcntl(pipeFd, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (!done) Cancel();
  if (pipeFd >= 0) ::close(pipeFd);
}

void ChildProcess::FdReady() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFd, buffer, sizeof(buffer));
    if (n > 0) {
      output.append(buffer, size_t(n));
      continue;
    }
    if (n == 0) eof = true;
    break;
  }
  Poll();
}

void ChildProcess::Poll() {
  if (done) return;
  Reap(false);
}

void ChildProcess::Reap(bool block) {
  if (pid <= 0) {
    done = true;
    return;
  }
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return; // still running
  // A child ended by a signal leaves exitCode at -1.
  if (r == pid && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
  // r < 0: someone else reaped it (the host ignores SIGCHLD); the output
  // still tells what was chosen.
  if (pipeFd >= 0 && !eof) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFd, buffer, sizeof(buffer))) > 0)
      output.append(buffer, size_t(n));
  }
  pid = -1;
  done = true;
}

void ChildProcess::Cancel() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!done && std::chrono::steady_clock::now() < until) {
      Reap(false);
      if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!done) {
      kill(pid, SIGKILL);
      Reap(true);
    }
  }
  // A cancelled run reports -1 and no output, even if the child had already printed something.
  exitCode = -1;
  output.clear();
  done = true;
}

bool ChildProcess::Wait() {
  if (!Started()) return false;
  while (!done) {
    pollfd fd{pipeFd, POLLIN, 0};
    poll(&fd, 1, 20);
    FdReady();
  }
  return true;
}
