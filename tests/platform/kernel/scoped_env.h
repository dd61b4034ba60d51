// SPDX-License-Identifier: MIT
// A test's own configuration, lock, state and drive directories for the platform layer, so that
// no test sees the machine's mounts or the user's profile, and tests can run in parallel
// processes.
#pragma once

#include <filesystem>
#include <string>

#include "platform/kernel/drive_map.h"
#include "tests/support/temp_tree.h"

// The test's own configuration directory ($XDG_CONFIG_HOME/fileward), lock directory
// ($XDG_RUNTIME_DIR), state directory ($XDG_STATE_HOME, where the window keeps its place), dpkg
// database ($DPKG_ADMINDIR, so that no finding is explained by the machine's packages) and a
// drive map read from its drives.ini. The map kept by the layer is built
// again at the start and at the end, so no test leaves its map to the next.
class TestEnvironment {
  public:
    TestEnvironment()
        : config_("XDG_CONFIG_HOME", tree_.file("config").c_str()),
          runtime_("XDG_RUNTIME_DIR", tree_.file("run").c_str()),
          state_("XDG_STATE_HOME", tree_.file("state").c_str()),
          dpkg_("DPKG_ADMINDIR", tree_.file("dpkg").c_str()) {
        std::filesystem::create_directories(config_directory());
        std::filesystem::create_directory(tree_.file("run"));
        std::filesystem::permissions(tree_.file("run"), std::filesystem::perms::owner_all);
        drive_map_reload();
    }
    ~TestEnvironment() {
        std::error_code ignored;
        std::filesystem::remove(config_directory() + "/drives.ini", ignored);
        drive_map_reload();
    }

    const TempTree& tree() const { return tree_; }
    std::string config_directory() const { return tree_.file("config") + "/fileward"; }

    // Replaces the drive map with the lines "L=directory" given, e.g. "C=/tmp/x\nE=/tmp/y".
    void map_drives(const std::string& lines) const {
        write_text(config_directory() + "/drives.ini", "[Drives]\n" + lines + "\n");
        drive_map_reload();
    }

  private:
    TempTree tree_;
    ScopedEnv config_;
    ScopedEnv runtime_;
    ScopedEnv state_;
    ScopedEnv dpkg_;  // a package database that is not there, unless a test writes one
};
