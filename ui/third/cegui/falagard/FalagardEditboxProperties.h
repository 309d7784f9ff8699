#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties "Falagard/Editbox" adds to its window, in the order it adds them. Each reads
/// and writes the window's renderer; a window without an edit-box renderer reads "" and ignores
/// writes.
namespace FalagardEditboxProperties
{
class BlinkCaret : public Property
{
public:
    BlinkCaret();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class BlinkCaretTimeout : public Property
{
public:
    BlinkCaretTimeout();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "TextHorzFormatting": "LeftAligned", "RightAligned" or "HorzCentred"; any other text is
/// left aligned.
class HorzFormatting : public Property
{
public:
    HorzFormatting();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardEditboxProperties
} // namespace CEGUI
