// SPDX-License-Identifier: MIT
// The MD5 sum of a file's content, by OpenSSL's libcrypto, as package databases list them.
#pragma once

#include <string>

// The MD5 of the regular file at path (a host path; a link as the last name is not followed) as
// 32 lower-case hex digits; empty when it cannot be opened or read, or is no regular file.
std::string file_md5(const std::string& path);
