// SPDX-License-Identifier: MIT
// The program's own files, written so that nothing planted under their names is written through:
// no symbolic link is followed at the last name, no file with other names (a hard link to a file
// elsewhere) or of another user is written, and no FIFO or device is ever opened for waiting.
//
// An existing file is written only after fstat on its own descriptor, opened with O_NOFOLLOW and
// O_NONBLOCK, says: a regular file, one name (st_nlink 1, or the count the caller allows), owned
// by the effective user. A new file is made only with O_CREAT | O_EXCL | O_NOFOLLOW, under an
// unpredictable name in the directory of the name it is for ("<name>.XXXXXX"), written, synced
// and renamed into place. Anything else is refused, and the name is left as it was.
//
// Any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Owns an open descriptor and closes it when it goes.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Why a name may or may not be written.
enum class OwnFile {
    missing,      // no such name
    usable,       // a regular file with one name (or as many as allowed), owned by the user
    is_link,      // a symbolic link
    other_names,  // a regular file with more names than allowed
    other_owner,  // a regular file of another user
    not_regular,  // a directory, FIFO, device or socket
    unopenable,   // it could not be looked at or opened (errno of the attempt in error)
};

struct OwnFileCheck {
    OwnFile state = OwnFile::missing;
    uid_t owner = 0;   // the file's owner, for other_owner
    int error = 0;     // errno of a failed look or open
    dev_t device = 0;  // the file's device, inode and count of names, when it was looked at
    ino_t inode = 0;
    nlink_t names = 0;
};

// The refusal words of a check, after the file's name.
constexpr const char* own_file_is_link_text = "is a link";
constexpr const char* own_file_other_names_text = "has other names";
constexpr const char* own_file_other_owner_text = "belongs to user ";
constexpr const char* own_file_not_regular_text = "is not a regular file";
constexpr const char* own_file_unopenable_text = "cannot be opened: ";

// True when the check forbids writing the name: anything but missing and usable.
bool own_file_refused(const OwnFileCheck& check);

// "NAME is a link", "NAME has other names", "NAME belongs to user N", "NAME is not a regular
// file", "NAME cannot be opened: <reason>"; empty when the check is missing or usable.
std::string own_file_refusal(std::string_view name, const OwnFileCheck& check);

// Looks at name without opening it (lstat), for a name that is to be renamed over, renamed
// aside or removed. links is how many names the file may have.
OwnFileCheck check_own_file(const std::string& name, nlink_t links = 1);

// Opens the existing file name with flags (O_RDONLY, O_RDWR, O_WRONLY | O_APPEND, ...; never
// O_CREAT or O_TRUNC) and O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, and checks it on its
// descriptor. The descriptor (O_NONBLOCK cleared) when the file is usable, else -1; *check says
// which. links is how many names the file may have.
int open_own_file(const std::string& name, int flags, OwnFileCheck* check, nlink_t links = 1);

// The directory part of path: "." for a bare name, "/" for a name in the root.
std::string directory_of(const std::string& path);

// Makes a new, empty file beside target under an unpredictable name ("<target>.XXXXXX", the name
// part cut so that the whole stays within NAME_MAX) with O_CREAT | O_EXCL | O_NOFOLLOW and
// mode 0600: its descriptor (read and write, O_CLOEXEC) with its name in *name, or -1.
int create_temporary_beside(const std::string& target, std::string* name);

// True when name looks like a temporary of target made by create_temporary_beside.
bool is_temporary_of(std::string_view target_name, std::string_view name);

// Removes the temporary files of target (above) that a run which never finished left behind:
// only regular files of the user with at most links names (a temporary made as a second name of
// another file has two). Call it while holding the lock that keeps any other run from writing
// target at the same time.
void remove_left_temporaries(const std::string& target, nlink_t links = 1);

// requested less the process's umask: the mode open(..., requested) gives a new file.
mode_t creation_mode(mode_t requested);

// How replace_own_file went.
struct Replaced {
    bool done = false;    // target holds text now
    bool opened = false;  // target (appending) or the temporary file was opened
    OwnFileCheck target;  // what target was before; a refused one is left as it was
    std::string failure;  // why not, when not done: the refusal, or what failed
};

// Replaces target by a new file holding text with mode (less nothing: the mode is set with
// fchmod), atomically: a temporary beside it (create_temporary_beside), written, synced,
// renamed over target, the directory synced. A target that exists and is not usable is
// refused. With append, an existing usable target gets text appended instead (O_APPEND, synced),
// and a missing one is made as above.
Replaced replace_own_file(const std::string& target, std::string_view text, mode_t mode,
                          bool append = false);
