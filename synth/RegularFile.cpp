#include "synth/RegularFile.h"

#include "synth/Utf8File.h"

#include <sys/stat.h>
#include <sys/types.h>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Grindwerk {

#ifndef _WIN32

namespace {

// Read-only descriptor of a regular file, or -1. O_NONBLOCK keeps the open
// of a FIFO without a writer from waiting; for a regular file it changes
// nothing.
int OpenRegular(const char* path) {
  if (!path) return -1;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

} // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes,
                     std::vector<unsigned char>& bytes) {
  bytes.clear();
  const int fd = OpenRegular(path.c_str());
  if (fd < 0) return false;
  struct stat info {};
  std::size_t size = maxBytes;
  if (::fstat(fd, &info) == 0 && info.st_size >= 0 && std::size_t(info.st_size) < size)
    size = std::size_t(info.st_size);
  bytes.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.data() + got, size - got);
    if (n > 0) {
      got += std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break; // end of file (it shrank) or an error: keep what was read
    }
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

std::FILE* OpenRegularFile(const char* path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

#else

namespace {
// The UTF-8 path names a regular file (wide-character services, so names
// outside the system code page work too).
bool IsRegular(const char* path) {
  struct _stat64 info {};
  return path && ::_wstat64(PathFromUtf8(path).c_str(), &info) == 0 &&
         (info.st_mode & _S_IFREG) != 0;
}
} // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes,
                     std::vector<unsigned char>& bytes) {
  bytes.clear();
  std::FILE* file = OpenRegularFile(path.c_str());
  if (!file) return false;
  bytes.resize(maxBytes);
  bytes.resize(std::fread(bytes.data(), 1, maxBytes, file));
  std::fclose(file);
  return true;
}

std::FILE* OpenRegularFile(const char* path) {
  return IsRegular(path) ? OpenUtf8File(path, "rb") : nullptr;
}

#endif

} // namespace Grindwerk
