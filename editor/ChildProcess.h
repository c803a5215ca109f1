#pragma once
// A desktop tool run as a child process (posix_spawn, so the host's other
// threads never see a half-copied process): stdin and stderr on /dev/null,
// stdout read through a pipe. As a modal client the editor keeps painting
// while it runs; closing the editor ends it (SIGTERM, then SIGKILL).
// Editor thread.
#include "editor/X11Modal.h"

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess : public X11ModalClient {
public:
  // Starts `argv` (argv[0] looked up in PATH). Started() is false when it
  // could not be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess() override;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid > 0; }
  // Exit status once done; -1 when it was ended by a signal, cancelled or
  // cannot be known (a host that reaps every child itself).
  int ExitCode() const { return exitCode; }
  const std::string& Output() const { return output; }

  bool Owns(Window) const override { return false; }
  void HandleEvent(XEvent&) override {}
  int Fd() const override { return pipeFd; }
  void FdReady() override;
  void Poll() override;
  bool Done() const override { return done; }
  void Cancel() override;

  // Runs to the end without a window (for quick helpers); false when it
  // could not start.
  bool Wait();

private:
  void Reap(bool block);

  pid_t pid = -1;
  int pipeFd = -1;
  bool eof = false;
  bool done = false;
  int exitCode = -1;
  std::string output;
};
