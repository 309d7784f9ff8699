#pragma once

#include <memory>

#include "ui/third/cegui/falagard/FalagardEnums.h"

namespace CEGUI
{
class FormattedRenderedString;
class RenderedString;

/// The formatter of a horizontal text formatting over `text`; null for a formatting without one
/// (top-to-bottom text among them, which each caller lays out its own way).
std::unique_ptr<FormattedRenderedString>
makeHorizontalFormatter(HorizontalTextFormatting formatting, const RenderedString& text);
} // namespace CEGUI
