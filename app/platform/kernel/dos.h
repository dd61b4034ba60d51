// The kernel services the program calls, by their classic names, on Linux: one header for all.
#pragma once

#include "app/platform/kernel/critical_section.h"
#include "app/platform/kernel/drive_map.h"
#include "app/platform/kernel/errors.h"
#include "app/platform/kernel/find.h"
#include "app/platform/kernel/host_path.h"
#include "app/platform/kernel/process.h"
#include "app/platform/kernel/semaphores.h"
#include "app/platform/kernel/threads.h"
