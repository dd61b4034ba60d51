// SPDX-License-Identifier: MIT
// open_beneath: opening a file or directory below a directory descriptor without ever leaving it:
// no symbolic link is followed in any component, no magic link of /proc, no ".." out of it, and
// no other file system (mount point) is entered.
//
// The kernel's openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
// RESOLVE_NO_XDEV resolves the whole path in one call, so a component swapped for a link while the
// path is resolved is refused by the kernel itself. Where the kernel has no openat2 (ENOSYS, seen
// once and remembered) and for a path longer than one call takes (PATH_MAX), the path is taken
// one component at a time with openat and O_NOFOLLOW from the descriptor of the component before,
// each checked with fstat to be a directory on the file system of the starting directory: the same
// refusals, one level at a time. Either way at most two descriptors are open at once, so the depth
// of the path costs none.
#pragma once

#include <sys/types.h>

#include <string_view>

// Opens relative, one or more host file names joined by '/' (no leading '/', no ".."
// component; "." for the directory itself), below the directory open at directory, which is on
// the file system device, with flags (O_NOFOLLOW and O_CLOEXEC are always added). Returns the new
// descriptor, or -1 with errno: ELOOP a component is a symbolic link, EXDEV a component is on
// another file system, ENOTDIR a component before the last is not a directory, ENOENT (also for a
// leading '/'), EACCES, EMFILE and the other errors of openat. A ".." component is refused, with
// EINVAL one component at a time and, where it would lead out, EXDEV from openat2.
int open_beneath(int directory, dev_t device, std::string_view relative, int flags);

// Whether open_beneath uses openat2 (true until the kernel answers ENOSYS). Tests turn it off to
// take the component-by-component path on a kernel that has openat2.
bool open_beneath_uses_openat2();
void set_open_beneath_uses_openat2(bool use);
