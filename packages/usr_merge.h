// SPDX-License-Identifier: MIT
// The one form of a path under a merged /usr, where /bin, /sbin and every /lib* directory are
// links into /usr, so /bin/ls and /usr/bin/ls are one file while packages list either name.
#pragma once

#include <string>
#include <string_view>

// path (absolute) with a first component of "bin", "sbin" or one beginning with "lib" moved under
// /usr: "/bin/ls" gives "/usr/bin/ls", "/lib64/ld.so" "/usr/lib64/ld.so"; any other path as it is.
std::string usr_merged(std::string_view path);
