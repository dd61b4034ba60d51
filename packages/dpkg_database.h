// SPDX-License-Identifier: MIT
// The dpkg database as a package database (package_database.h), read from dpkg's admin
// directory (/var/lib/dpkg, or the directory dpkg's --admindir names). The files it reads:
//
//   status           paragraphs of "Field: value" lines, a blank line between packages; a line
//                    beginning with a blank goes on the field before it. Of each paragraph:
//                    Package, Architecture, Version, Status ("want flag state": a package is
//                    installed unless its state is "not-installed" or "config-files") and
//                    Conffiles (one " PATH MD5 [obsolete|remove-on-upgrade]" line per conffile).
//   info/NAME.list   the paths the package installed, one a line (directories too); NAME is the
//                    package, with ":ARCH" where dpkg qualifies it (a Multi-Arch: same package).
//   info/NAME.md5sums  "MD5  PATH" lines, PATH without its leading '/'; conffiles are not in it.
//   info/diversions  three lines per diversion: the path packages list, the path the file is
//                    put at instead, and the package that diverts it (":" for the admin's own).
//
// A diversion of FROM to TO by D means: the file other packages list as FROM is at TO, and at
// FROM is D's own file (none for the admin's own diversion). Every path is compared in its
// merged-/usr form (usr_merge.h), so a package listing /bin/ls owns /usr/bin/ls too.
//
// Memory: of the lists only a 64-bit hash of each path and its package are kept, sorted, so a
// database of 2,000 packages and 400,000 paths takes some 6 MB; a path whose hash one of them
// has is looked up in that package's list and sums, which are read (and kept) only then.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "packages/package_database.h"

class DpkgDatabase final : public PackageDatabase {
  public:
    // Reads the database in admin_dir. Null, with why (a sentence naming the file), when its
    // status file cannot be read; a list that cannot be read leaves its package owning nothing.
    static std::unique_ptr<DpkgDatabase> open(const std::string& admin_dir, std::string* why);

    std::vector<PackageOwner> owners(const std::string& path) override;

    // The installed packages and the paths their lists hold, for the measurements.
    size_t package_count() const { return packages_.size(); }
    size_t path_count() const { return listed_.size(); }

  private:
    struct Package {
        std::string name;                              // as the info files name it
        std::string version;                           // from status
        std::map<std::string, std::string> conffiles;  // merged-/usr path -> MD5
        bool read = false;                             // paths and sums below read
        std::set<std::string> paths;                   // merged-/usr form, once read
        std::map<std::string, std::string> sums;       // merged-/usr path -> MD5, once read
    };
    struct Listed {
        uint64_t hash;     // of the merged-/usr path
        uint32_t package;  // index into packages_
        auto operator<=>(const Listed&) const = default;
    };
    struct Diversion {
        std::string from;  // merged-/usr forms
        std::string to;
        std::string by;  // the diverting package, ":" for the admin's own
    };

    explicit DpkgDatabase(std::string admin_dir) : admin_dir_(std::move(admin_dir)) {}
    void read_lists();
    void read_diversions();
    Package& package_read(uint32_t index);
    // The packages listing path (merged-/usr form), but except.
    std::vector<PackageOwner> listing(const std::string& path, const std::string& except);

    std::string admin_dir_;
    std::vector<Package> packages_;
    std::vector<Listed> listed_;  // sorted
    std::vector<Diversion> diversions_;
};
