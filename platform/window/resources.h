// SPDX-License-Identifier: MIT
// The program's resources (dialog templates, help tables, the icon), looked up by file name. The
// window layer only declares the lookup: each program defines it (Fileward embeds the files of
// app/resources/ at build time, app/resources/embed_resources.cmake).
//
// Threads: any thread (the data is constant).
#pragma once

#include <optional>
#include <string_view>

namespace winmodel {

// The contents of the resource file with that name (e.g. "dialog_1.dlg"), or nothing.
std::optional<std::string_view> find_resource(std::string_view name);

}  // namespace winmodel
