// SPDX-License-Identifier: MIT
// The kernel services the program calls, by their classic names, on Linux: one header for all.
#pragma once

#include "platform/kernel/critical_section.h"
#include "platform/kernel/drive_map.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/find.h"
#include "platform/kernel/host_path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/semaphores.h"
#include "platform/kernel/threads.h"
