// The configuration directory, where drives.ini and profile.ini live.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/fileward when XDG_CONFIG_HOME is an absolute path, otherwise
// $HOME/.config/fileward (the home directory of the user's account entry when HOME is unset or
// not absolute). Empty when no home directory can be found. The environment is read at every call,
// so a test that sets XDG_CONFIG_HOME sees its own directory from then on. The directory itself
// is not created here.
std::string config_directory();
