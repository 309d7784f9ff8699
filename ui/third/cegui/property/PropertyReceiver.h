#pragma once

namespace CEGUI
{
/// Tag base of everything that has properties (windows, fonts, parsers).
class PropertyReceiver
{
public:
    PropertyReceiver() = default;
    virtual ~PropertyReceiver() = default;
};
} // namespace CEGUI
