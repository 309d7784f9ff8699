#pragma once

#include "ui/third/cegui/base/Base.h"

#include <ostream>

namespace CEGUI
{
/// Writes every curve at t = i / steps for i = 0 to `steps` as CSV: the header "type,t,f", then
/// one line per type and t, types in order, values with 9 significant digits (enough to
/// compare single-precision results). `steps` 0 writes t = 0 only.
void writeCurveCsv(std::ostream& out, uint steps);
} // namespace CEGUI
