#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties "Falagard/MultiLineEditbox" adds to its window, in the order it adds them.
/// Each reads and writes the window's renderer; a window without a multi-line edit-box renderer
/// reads "" and ignores writes.
namespace FalagardMultiLineEditboxProperties
{
/// "BlinkCaret" ("True"/"False").
class BlinkCaret : public Property
{
public:
    BlinkCaret();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "BlinkCaretTimeout": seconds as a float.
class BlinkCaretTimeout : public Property
{
public:
    BlinkCaretTimeout();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardMultiLineEditboxProperties
} // namespace CEGUI
