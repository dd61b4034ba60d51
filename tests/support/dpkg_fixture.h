// SPDX-License-Identifier: MIT
// A small dpkg admin directory written for a test: the status file, each package's list,
// md5sums and conffiles, and the diversions, in the formats packages/dpkg_database.h reads.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_tree.h"

// Turns package and diversion records into a dpkg admin directory: one status file for all
// packages, and under info a list and, unless switched off, an md5sums file for each, plus one
// diversions file. Each text is built in memory and written whole, so a second call replaces files
// of the same name but leaves those of packages no longer passed.
struct FixturePackage {
    std::string name;
    std::string version;
    std::vector<std::string> paths;                              // the list, in its order
    std::vector<std::pair<std::string, std::string>> sums;       // absolute path, MD5
    // These go into the status file, not into md5sums.
    std::vector<std::pair<std::string, std::string>> conffiles;  // absolute path, MD5
    std::string architecture = "amd64";
    // Keeps two architectures of one package name from overwriting each other's info files.
    bool qualified = false;  // info files named NAME:ARCH (Multi-Arch: same)
    std::string state = "installed";
    // False leaves the file out; true with empty sums writes an empty one.
    bool has_sums = true;  // an md5sums file
};

struct FixtureDiversion {
    std::string from;
    std::string to;
    std::string by;
};

inline void write_dpkg_admin_dir(const std::string& dir,
                                 const std::vector<FixturePackage>& packages,
                                 const std::vector<FixtureDiversion>& diversions = {}) {
    // Creates dir as well; write_text makes no directories.
    std::filesystem::create_directories(dir + "/info");
    std::ostringstream status;
    for (const FixturePackage& package : packages) {
        status << "Package: " << package.name << "\nStatus: install ok " << package.state
               << "\nPriority: optional\nArchitecture: " << package.architecture
               << (package.qualified ? "\nMulti-Arch: same" : "")
               << "\nVersion: " << package.version << "\n";
        if (!package.conffiles.empty()) {
            status << "Conffiles:\n";
            for (const auto& [path, md5] : package.conffiles) {
                // The leading space marks a continuation line of the Conffiles field.
                status << " " << path << " " << md5 << "\n";
            }
        }
        // Comes last, because its blank line ends the package's stanza.
        status << "Description: a package of the test\n the long description, on a line of its "
                  "own\n\n";
        const std::string stem =
            dir + "/info/" + package.name + (package.qualified ? ":" + package.architecture : "");
        std::ostringstream list;
        for (const std::string& path : package.paths) {
            list << path << "\n";
        }
        write_text(stem + ".list", list.str());
        if (package.has_sums) {
            std::ostringstream sums;
            for (const auto& [path, md5] : package.sums) {
                // md5sums paths are relative to the root: /usr/bin/a is written as usr/bin/a. The
                // path must not be empty, or substr throws.
                sums << md5 << "  " << path.substr(1) << "\n";
            }
            write_text(stem + ".md5sums", sums.str());
        }
    }
    write_text(dir + "/status", status.str());
    std::ostringstream lines;
    for (const FixtureDiversion& diversion : diversions) {
        // Nothing separates the records, so a reader has to count lines in threes.
        lines << diversion.from << "\n" << diversion.to << "\n" << diversion.by << "\n";
    }
    // Written even without diversions, as an empty file.
    write_text(dir + "/info/diversions", lines.str());
}
