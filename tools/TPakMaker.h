#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The package maker of the sample tools: ZIP archives (".spk") of stored members, the form the
// engine's packages take, written without any test support.

/// The bytes of a ZIP archive of the entries ("name", bytes), in order, every member stored;
/// "" when they do not fit the format (more than 65534 members, an empty name or one over
/// 65535 bytes, a member of 2 GiB or more, an archive of 4 GiB or more).
std::string TMakePak(const std::vector<std::pair<std::string, std::string>>& entries);
