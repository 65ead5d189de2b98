#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "lumecore/ProjectorItem.h"

// How `lumeshot status` and `check` show a polled item.

// The error status in words: "none", "lamp error", "unknown", ...
std::string ErrorText(std::uint16_t error);
// "power on, input 0, error none, lamp 1234 h, filter 321 h, MAC unknown",
// or "not reachable".
std::string StatusSummary(const CProjectorItem& item);
// The JSON members "reachable" to "mac", without braces; unknown values are
// null.
std::string StatusJsonMembers(const CProjectorItem& item);
// An RFC 3339 time in local time with its offset: 2026-12-17T09:30:00+01:00.
std::string Rfc3339Time(std::time_t time);
