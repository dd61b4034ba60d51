// SPDX-License-Identifier: MIT
// The plain integer types the platform layer's declarations are written in. Handle types and
// constants belong to the service that defines them (window, kernel, profile).
#pragma once

#include <cstdint>

using BOOL = int32_t;  // 0 = false, anything else = true
using SHORT = int16_t;
using USHORT = uint16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BYTE = uint8_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
