// Temporary file, flush, rename; and opens that refuse what is not a regular file.
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace fw::files {
namespace {

namespace fs = std::filesystem;

std::string Reason() {
  return std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

/// Fails with `why`, keeping errno for the caller.
bool Fail(std::string& why, const std::string& text) {
  int saved = errno;
  why = text + ": " + Reason();
  errno = saved;
  return false;
}

}  // namespace

std::string KindOf(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string ResolveTarget(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  std::error_code ec;
  fs::path real = fs::weakly_canonical(target, ec);
  return ec ? target : real.string();
}

std::string CheckTarget(const std::string& path) {
  std::string target = ResolveTarget(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return "not a regular file (" + KindOf(st.st_mode) + ")";
    // No write bit at all is read-only even for root, who could write it anyway: the file was
    // marked so on purpose.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
      return "read-only; it is left as it is";
  } else if (errno != ENOENT) {
    return Reason();
  }
  std::string folder = FolderOf(target);
  if (::stat(folder.c_str(), &st) != 0) return "cannot use the folder " + folder + ": " + Reason();
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot write in the folder " + folder + ": " + Reason();
  return {};
}

int CreateTemporary(const std::string& target, std::string& tmpPath, std::string& why,
                    unsigned mode) {
  struct stat st {};
  bool exists = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(random()));
    tmpPath = target + suffix;
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      if (exists) ::fchmod(fd, st.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) {
      Fail(why, "cannot write " + tmpPath);
      return -1;
    }
  }
  errno = EEXIST;
  Fail(why, "cannot write a temporary file beside " + target);
  return -1;
}

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

bool CommitTemporary(int fd, const std::string& tmpPath, const std::string& target,
                     std::string& why) {
  auto fail = [&](const std::string& what) {
    Fail(why, what);
    ::unlink(tmpPath.c_str());
    return false;
  };
  // The data must be on disk before the rename makes it the target.
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot flush " + tmpPath);
  }
  if (::close(fd) != 0) return fail("cannot flush " + tmpPath);
  if (::rename(tmpPath.c_str(), target.c_str()) != 0) return fail("cannot replace " + target);
  int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view text, std::string& why, unsigned mode) {
  std::string target = ResolveTarget(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = target + ": not a regular file (" + KindOf(st.st_mode) + ")";
    return false;
  }
  std::string tmp;
  int fd = CreateTemporary(target, tmp, why, mode);
  if (fd < 0) return false;
  if (!WriteAll(fd, text)) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return Fail(why, "cannot write " + tmp);
  }
  return CommitTemporary(fd, tmp, target, why);
}

int OpenForReading(const std::string& path, std::string& why) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    Fail(why, "cannot read " + path);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Fail(why, "cannot read " + path);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    why = path + ": not a regular file (" + KindOf(st.st_mode) + ")";
    errno = EINVAL;
    return -1;
  }
  // Reads of a regular file never block; the flag is dropped so none of them says EAGAIN.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenForAppending(const std::string& path, std::string& why) {
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    why = path + ": not a regular file (" + KindOf(before.st_mode) + ")";
    errno = EINVAL;
    return -1;
  }
  // Should one be put in its place meanwhile, a FIFO without a reader refuses a non-blocking
  // open at once (ENXIO) instead of waiting.
  int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    Fail(why, "cannot append to " + path);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = path + ": not a regular file (" + KindOf(st.st_mode) + ")";
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace fw::files
