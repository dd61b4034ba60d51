// Helpers for tests of the platform layer: a temporary directory per test, environment variables
// set for one test, and a test's own configuration, lock and drive directories, so that no test
// sees the machine's mounts or the user's profile, and tests can run in parallel processes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/platform/kernel/drive_map.h"

// A fresh directory, removed with everything in it at the end of the test.
class TempTree {
  public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fileward-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Sets (or, with value null, unsets) one environment variable until the end of its scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test's own configuration directory ($XDG_CONFIG_HOME/fileward), lock directory
// ($XDG_RUNTIME_DIR), state directory ($XDG_STATE_HOME, where the window keeps its place) and a
// drive map read from its drives.ini. The map kept by the layer is built
// again at the start and at the end, so no test leaves its map to the next.
class TestEnvironment {
  public:
    TestEnvironment()
        : config_("XDG_CONFIG_HOME", tree_.file("config").c_str()),
          runtime_("XDG_RUNTIME_DIR", tree_.file("run").c_str()),
          state_("XDG_STATE_HOME", tree_.file("state").c_str()) {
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
};
