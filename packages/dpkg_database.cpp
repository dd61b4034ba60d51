// SPDX-License-Identifier: MIT
// The dpkg database (see dpkg_database.h).
#include "packages/dpkg_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>

#include "packages/usr_merge.h"

namespace {

constexpr size_t md5_digits = 32;

// One package of the status file.
struct StatusEntry {
    std::string name;
    std::string architecture;
    std::string version;
    std::string state;  // the third word of Status
    // Maps the path, already passed through usr_merged, to its MD5; a conffile without a sum has
    // no entry.
    std::map<std::string, std::string> conffiles;
};

// Different paths may share a hash, so a match here only nominates a package; listing() confirms
// it against the full path.
uint64_t path_hash(std::string_view path) {
    return std::hash<std::string_view>{}(path);
}

// Half-finished states such as "unpacked" or "half-configured" count as installed, since files may
// be on disk; a stanza without a Status field does not.
bool installed(const StatusEntry& entry) {
    return !entry.state.empty() && entry.state != "not-installed" && entry.state != "config-files";
}

// The result is a view into text, so it must not outlive the string behind it; blank text gives an
// empty view.
std::string_view trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
}

// A Conffiles line: " PATH MD5" and maybe a flag; the path may hold blanks, so the MD5 is the
// last word but for a flag. A conffile dpkg has no sum for yet says "newconffile".
void add_conffile(std::string_view line, std::map<std::string, std::string>& conffiles) {
    line = trimmed(line);
    size_t end = line.rfind(' ');
    if (end == std::string_view::npos) {
        return;
    }
    std::string_view last = line.substr(end + 1);
    // The flag is cut off and the last word taken again: "/etc/a b MD5 obsolete" becomes "/etc/a b
    // MD5", leaving "/etc/a b" as the path.
    if (last == "obsolete" || last == "remove-on-upgrade") {
        line = trimmed(line.substr(0, end));
        end = line.rfind(' ');
        if (end == std::string_view::npos) {
            return;
        }
        last = line.substr(end + 1);
    }
    // The length and digit test also drops "newconffile", which leaves that path without a sum.
    if (last.size() == md5_digits &&
        last.find_first_not_of("0123456789abcdef") == std::string_view::npos) {
        conffiles[usr_merged(trimmed(line.substr(0, end)))] = std::string(last);
    }
}

// The status file's installed packages, by "name:arch" and by name.
struct StatusFile {
    std::map<std::string, StatusEntry> by_qualified;
    std::multimap<std::string, std::string> qualified_of_name;
};

// Ends a stanza: files it under both keys if it is installed, then clears entry in either case, so
// that no field leaks into the next stanza. A nameless entry is dropped, which makes repeated
// blank lines harmless.
void keep(StatusEntry& entry, StatusFile& status) {
    if (!entry.name.empty() && installed(entry)) {
        const std::string qualified = entry.name + ":" + entry.architecture;
        status.qualified_of_name.emplace(entry.name, qualified);
        status.by_qualified[qualified] = std::move(entry);
    }
    entry = StatusEntry{};
}

// Calls take(line) for each line of file, without its line feed; false when it cannot be read.
template <typename Take>
bool each_line(const std::string& file, Take take) {
    std::ifstream in(file);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        take(line);
    }
    // Reaching the end of the file sets eofbit and failbit but not badbit, so only a real read
    // error gives false; lines before it have already been taken.
    return !in.bad();
}

bool read_status(const std::string& file, StatusFile& status) {
    StatusEntry entry;
    // The field seen last, which tells the continuation lines below it whose value they carry on.
    std::string field;
    const bool read = each_line(file, [&](const std::string& line) {
        if (trimmed(line).empty()) {
            keep(entry, status);
            return;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            if (field == "Conffiles") {
                add_conffile(line, entry.conffiles);
            }
            return;
        }
        // Only the first colon separates, so "Version: 1:2.3" keeps its epoch and yields "1:2.3".
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            return;
        }
        field = line.substr(0, colon);
        const std::string value(trimmed(std::string_view(line).substr(colon + 1)));
        if (field == "Package") {
            entry.name = value;
        } else if (field == "Architecture") {
            entry.architecture = value;
        } else if (field == "Version") {
            entry.version = value;
        } else if (field == "Status") {
            // "install ok installed" gives "installed"; for a single word rfind returns npos, and
            // npos + 1 wraps to 0, which keeps the whole value.
            entry.state = value.substr(value.rfind(' ') + 1);
        }
    });
    // The last stanza may end with the file instead of a blank line.
    keep(entry, status);
    return read;
}

// The status entry of an info file's stem: "name:arch" as it is, "name" the one installed
// package of that name.
const StatusEntry* entry_of_stem(const std::string& stem, const StatusFile& status) {
    if (stem.find(':') != std::string::npos) {
        const auto found = status.by_qualified.find(stem);
        return found != status.by_qualified.end() ? &found->second : nullptr;
    }
    const auto [first, last] = status.qualified_of_name.equal_range(stem);
    // With both "foo:amd64" and "foo:i386" installed, a bare "foo" is ambiguous and gets no entry,
    // as does an unknown name.
    if (first == last || std::next(first) != last) {
        return nullptr;
    }
    return &status.by_qualified.at(first->second);
}

}  // namespace

// Only an unreadable status file fails the call and sets *why. An info directory that cannot be
// opened yields an empty iteration, and so a database without packages.
std::unique_ptr<DpkgDatabase> DpkgDatabase::open(const std::string& admin_dir, std::string* why) {
    StatusFile status;
    const std::string status_file = admin_dir + "/status";
    if (!read_status(status_file, status)) {
        *why = status_file + " cannot be read";
        return nullptr;
    }
    std::unique_ptr<DpkgDatabase> database(new DpkgDatabase(admin_dir));
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(admin_dir + "/info", error)) {
        const std::string file = item.path().filename().string();
        if (!file.ends_with(".list")) {
            continue;
        }
        const std::string stem = file.substr(0, file.size() - 5);
        if (const StatusEntry* entry = entry_of_stem(stem, status)) {
            Package& package = database->packages_.emplace_back();
            package.name = stem;
            package.version = entry->version;
            package.conffiles = entry->conffiles;
        }
    }
    // Must come before read_lists(), which stores indexes into packages_; reordering or removing
    // packages later would make them point at the wrong ones.
    std::sort(database->packages_.begin(), database->packages_.end(),
              [](const Package& a, const Package& b) { return a.name < b.name; });
    database->read_lists();
    database->read_diversions();
    return database;
}

// Keeps just a hash and a package index per listed path; the paths themselves are loaded per
// package by package_read() when a lookup needs them.
void DpkgDatabase::read_lists() {
    for (uint32_t index = 0; index < packages_.size(); ++index) {
        each_line(admin_dir_ + "/info/" + packages_[index].name + ".list",
                  [&](const std::string& line) {
                      if (line.starts_with('/') && line != "/.") {
                          listed_.push_back(Listed{path_hash(usr_merged(line)), index});
                      }
                  });
    }
    std::sort(listed_.begin(), listed_.end());
    // One package may list two spellings that usr_merged turns into the same path; without this it
    // would be reported twice as an owner.
    listed_.erase(std::unique(listed_.begin(), listed_.end()), listed_.end());
    listed_.shrink_to_fit();
}

void DpkgDatabase::read_diversions() {
    std::vector<std::string> lines;
    each_line(admin_dir_ + "/info/diversions",
              [&](const std::string& line) { lines.push_back(line); });
    // Each diversion takes three lines: the original path, the path diverted to and the diverting
    // package. An incomplete group at the end is ignored: with 7 lines, i stops after 3.
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        diversions_.push_back(
            Diversion{usr_merged(lines[i]), usr_merged(lines[i + 1]), lines[i + 2]});
    }
}

// Loads a package's paths and sums on first use. The read flag is set before the files are opened,
// so a missing file is not tried again and just leaves its set empty.
DpkgDatabase::Package& DpkgDatabase::package_read(uint32_t index) {
    Package& package = packages_[index];
    if (package.read) {
        return package;
    }
    package.read = true;
    const std::string info = admin_dir_ + "/info/" + package.name;
    each_line(info + ".list", [&](const std::string& line) {
        if (line.starts_with('/')) {
            package.paths.insert(usr_merged(line));
        }
    });
    each_line(info + ".md5sums", [&](const std::string& line) {
        // A line is 32 digits, blanks and a path without its leading slash: for "MD5  usr/bin/foo"
        // path is 34 and the key starts from "/usr/bin/foo". Requiring the first blank at position
        // 32 rejects shorter or longer sums.
        const size_t path = line.find_first_not_of(' ', md5_digits);
        if (line.find(' ') == md5_digits && path != std::string::npos) {
            std::string absolute(1, '/');
            absolute.append(line, path);
            package.sums[usr_merged(absolute)] = line.substr(0, md5_digits);
        }
    });
    return package;
}

// Expects path already merged, as the stored paths are. The package named except is left out; an
// empty name excludes none.
std::vector<PackageOwner> DpkgDatabase::listing(const std::string& path,
                                                const std::string& except) {
    std::vector<PackageOwner> owners;
    const uint64_t hash = path_hash(path);
    // Index 0 is the lowest possible, so the search lands on the first package with this hash.
    auto at = std::lower_bound(listed_.begin(), listed_.end(), Listed{hash, 0});
    for (; at != listed_.end() && at->hash == hash; ++at) {
        Package& package = package_read(at->package);
        if (package.name == except || !package.paths.contains(path)) {
            continue;
        }
        PackageOwner owner{package.name, package.version, {}};
        // A sum from the md5sums file wins over the conffile sum from the status file; with
        // neither, md5 stays empty.
        if (const auto sum = package.sums.find(path); sum != package.sums.end()) {
            owner.md5 = sum->second;
        } else if (const auto conffile = package.conffiles.find(path);
                   conffile != package.conffiles.end()) {
            owner.md5 = conffile->second;
        }
        owners.push_back(std::move(owner));
    }
    return owners;
}

// If package p diverts /bin/x to /bin/x.orig, asking for /bin/x.orig gives the packages other than
// p that list /bin/x, while asking for /bin/x gives p alone, and only if it lists that path.
std::vector<PackageOwner> DpkgDatabase::owners(const std::string& path) {
    const std::string merged = usr_merged(path);
    for (const Diversion& diversion : diversions_) {
        if (diversion.to == merged) {
            return listing(diversion.from, diversion.by);
        }
    }
    for (const Diversion& diversion : diversions_) {
        if (diversion.from == merged) {
            std::vector<PackageOwner> own = listing(merged, {});
            std::erase_if(own, [&](const PackageOwner& o) { return o.package != diversion.by; });
            return own;
        }
    }
    return listing(merged, {});
}
