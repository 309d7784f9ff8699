#pragma once

#include <string>

/// Why the file at `path` cannot be read as a file, in words for a log line: "is missing", "is a
/// folder, not a file", "is not a regular file", "is empty" or "cannot be opened: " and the
/// system's reason (a permission refused); empty when it opens for reading and holds bytes.
/// Any thread.
std::string SFileReadFault(const char* path);
