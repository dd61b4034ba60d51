// SPDX-License-Identifier: MIT
// The results the engine gives its output (scan_output.h), one builder for each kind that has
// lines, from the texts of scan_lines.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/index_adapter.h"
#include "scan/scan_lines.h"
#include "scan/scan_output.h"

// A drive whose directory is missing; root is its host path (empty when it has none).
ScanResult drive_unavailable_result(char letter, const std::string& root);

// A scan thread's start and finish lines for pattern, as thread_started_line and
// thread_finished_line make them.
ScanResult thread_started_result(std::string_view pattern);
ScanResult thread_finished_result(std::string_view pattern, int64_t files);

// A checked file at full_path (host_path on the host) in the directory shown_dir (its shown
// form), with its lines. check is the index's result, or CHECK_INSERT_FAILED when the CRC could
// not be taken; crc the file's CRC and stored_crc the one the index held (no_crc: none).
ScanResult file_result(CheckResult check, FileLines lines, const std::string& shown_dir,
                       const std::string& host_path, const std::string& full_path, uint16_t crc,
                       int32_t stored_crc);

// A removed file at full_path (host_path on the host) in the directory shown_dir, with its lines
// and the CRC its entry held: a FindingKind::removed record, or FindingKind::error when failed
// (its entry could not be deleted).
ScanResult removed_result(FileLines lines, const std::string& shown_dir,
                          const std::string& host_path, const std::string& full_path,
                          int32_t stored_crc, bool failed);

// A directory (program path dir, host path host_dir) that cannot be walked, with the error line
// that says why (unsearchable_directory_line).
ScanResult directory_failed_result(const std::string& dir, const std::string& host_dir,
                                   const char* line);
