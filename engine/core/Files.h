// Files the program writes or reads on a person's behalf, done so that nothing it was not asked
// to write is ever lost: a new content goes to a temporary file beside its target and is renamed
// into place, a target that is not a regular file is refused, and nothing waits on a FIFO.
#pragma once

#include <string>
#include <string_view>

namespace fw::files {

/// Why `path` cannot be given a new content: it is not a regular file (a folder, FIFO, device
/// or socket), it is read-only, or its folder is missing or cannot be written. Empty when it
/// can. Costs a stat or two; nothing is opened or written.
std::string CheckTarget(const std::string& path);

/// A new, empty file beside `target` for its next content, named "TARGET.XXXXXXXX.tmp" (eight
/// hex digits, never an existing name); `mode` before the umask, or the target's own mode when
/// it exists. The open descriptor, or -1 with `why` naming the file.
int CreateTemporary(const std::string& target, std::string& tmpPath, std::string& why,
                    unsigned mode = 0666);

/// Writes all of `text` to `fd` (short writes and interrupted calls are carried on).
bool WriteAll(int fd, std::string_view text);

/// Makes the finished temporary file (open as `fd`, closed here) the target: flushed to disk,
/// then renamed over it. On failure the temporary file is removed and the target is as it was.
bool CommitTemporary(int fd, const std::string& tmpPath, const std::string& target,
                     std::string& why);

/// Replaces the content of `target` by `text` in one step (CreateTemporary, WriteAll,
/// CommitTemporary). On failure `why` names the file and the target is exactly as it was.
bool ReplaceFile(const std::string& target, std::string_view text, std::string& why,
                 unsigned mode = 0666);

/// Where a replace of `target` lands: the file a symbolic link points to (so the link stays a
/// link), else `target` itself.
std::string ResolveTarget(const std::string& target);

/// Opens `path` for reading without waiting on a FIFO; -1 with `why` when it cannot be opened
/// (errno is kept: ENOENT for a missing file) or is not a regular file (errno EINVAL).
int OpenForReading(const std::string& path, std::string& why);

/// Opens (creating) `path` to append to it, without waiting on a FIFO; -1 with `why` when it
/// cannot be opened or is not a regular file.
int OpenForAppending(const std::string& path, std::string& why);

/// "a folder", "a FIFO", "a device", "a socket" for a stat mode that is not a regular file.
std::string KindOf(unsigned mode);

}  // namespace fw::files
