// The program's resources compiled into it: the files of app/resources/ (dialog templates, help
// tables, the icon), embedded as text at build time by embed_resources.cmake.
//
// Threads: any thread (the data is constant).
#pragma once

#include <optional>
#include <string_view>

namespace winmodel {

// The contents of the resource file with that name (e.g. "dialog_1.dlg"), or nothing.
std::optional<std::string_view> find_resource(std::string_view name);

}  // namespace winmodel
