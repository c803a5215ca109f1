/*
 * Spawns Linux commands and Wine programs for the tests with their output captured, and checks
 * that the Windows build and wine are present. PrepareWine sets environment variables in this
 * process that every later spawn inherits through environ, so it has to come before the first
 * RunWine. RunWine maps a build file name to a Z: path with WinPath and passes the whole command
 * line to Run.
 */
#include "WineRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace winetest {

namespace {

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  // Looping while at is at most the size also tries the piece after the last colon: for "/a:/b"
  // (size 5) it checks "/a", then "/b", and stops with at at 6.
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (IsFile(dirs.substr(at, end - at) + "/" + program)) return true;
    at = end + 1;
  }
  return false;
}

} // namespace

std::string WindowsDir() {
  const char* dir = std::getenv("THUD_WINDOWS_DIR");
  // An empty THUD_WINDOWS_DIR counts as unset and falls back to the folder compiled in.
  return dir && *dir ? dir : THUD_WINDOWS_DIR;
}

std::string MissingPiece() {
  const std::string dir = WindowsDir();
  for (const char* file : {"Thudmaker.dll", "thudmaker.exe", "editor_window_check.exe"})
    if (!IsFile(dir + "/" + file))
      return "no " + std::string(file) + " in " + dir + " (bash tools/build-windows.sh)";
  if (!OnPath("wine")) return "no wine command (bash tools/build-windows.sh installs it)";
  return "";
}

void PrepareWine() {
  const std::string prefix = WindowsDir() + "/wineprefix";
  setenv("WINEPREFIX", prefix.c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  // File names reach Linux as UTF-8.
  setenv("LC_ALL", "C.UTF-8", 1);
  // A missing system.reg marks a prefix that was never set up; wineboot -i then creates it with
  // the variables above already in place.
  if (!IsFile(prefix + "/system.reg")) Run({"wineboot", "-i"});
}

void StopWine() {
  Run({"wineserver", "-k"});
}

hosttest::RunResult Run(const std::vector<std::string>& args, const std::string& cwd) {
  hosttest::RunResult result;
  char outName[] = "/tmp/winerun-out-XXXXXX";
  char errName[] = "/tmp/winerun-err-XXXXXX";
  // Output goes to temporary files, not pipes, so the parent only has to wait for the child and
  // read the files afterwards.
  const int outFd = mkstemp(outName), errFd = mkstemp(errName);
  if (outFd < 0 || errFd < 0) {
    ADD_FAILURE() << "mkstemp failed";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> store(args);
  std::vector<char*> argv;
  for (std::string& a : store)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // argv holds pointers into store, a copy of args, because the spawn takes a null-ended array of
  // non-const char pointers.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  if (spawned == 0) {
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
      result.signaled = true;
      result.signal = WTERMSIG(status);
    } else {
      result.exitCode = WEXITSTATUS(status);
    }
    result.out = hosttest::ReadFile(outName);
    result.err = hosttest::ReadFile(errName);
  } else {
    ADD_FAILURE() << "cannot run " << args[0] << ": " << std::strerror(spawned);
  }
  unlink(outName);
  unlink(errName);
  return result;
}

hosttest::RunResult RunWine(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd) {
  std::vector<std::string> argv = {"wine"};
  // A name without a backslash is a file of the Windows build, so "thudmaker.exe" becomes the Z:
  // path of WindowsDir()/thudmaker.exe; a name with a backslash goes to wine as it stands.
  argv.push_back(program.find('\\') == std::string::npos ? WinPath(WindowsDir() + "/" + program)
                                                         : program);
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, cwd);
}

std::string WinPath(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

} // namespace winetest
