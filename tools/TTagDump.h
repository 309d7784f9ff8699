#pragma once

#include <string>

class SUILableInfo;

/// The scan of one tag text as three lines: "type N", "data" and the six numbers as unsigned,
/// "content " and the content's bytes. Used by tools/tag_dump and its tests.
std::string TTagDumpInfo(const SUILableInfo& info);

/// Scans `text` with the tag scanner, then `TTagDumpInfo`.
std::string TTagDumpText(const std::string& text);
