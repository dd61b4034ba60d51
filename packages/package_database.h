// SPDX-License-Identifier: MIT
// What a package database says about a path: the packages that installed the file there, their
// installed versions and the MD5 sum each lists for it. The dpkg database (dpkg_database.h) is
// one implementation; another system's database would be another.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct PackageOwner {
    std::string package;  // the package as its database names it ("coreutils", "libc6:amd64")
    std::string version;  // its installed version; empty when the database gives none
    std::string md5;  // the MD5 sum it lists for the file, 32 lower-case hex digits; empty: none
    bool operator==(const PackageOwner&) const = default;
};

class PackageDatabase {
  public:
    virtual ~PackageDatabase() = default;
    PackageDatabase() = default;
    PackageDatabase(const PackageDatabase&) = delete;
    PackageDatabase& operator=(const PackageDatabase&) = delete;

    // The installed packages whose file is at path (an absolute host path, raw bytes), in the
    // database's order; empty when none is. A database may read more of itself on a call, so the
    // calls are made one at a time.
    virtual std::vector<PackageOwner> owners(const std::string& path) = 0;
};
