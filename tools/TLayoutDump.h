#pragma once

#include <string>

class SLayoutSegList;

/// The parsed markup of a layout as one JSON object: the box (every field), then each segment
/// and each of its elements with every field that differs from a new record's, content and
/// description as UTF-8. Used by tools/layout_dump and the markup tests' golden files.
std::string TLayoutDumpJson(const SLayoutSegList& list);

/// Reset, parse and defaults, as a layout does with new markup, then `TLayoutDumpJson`.
std::string TLayoutDumpMarkup(const std::string& markup);
