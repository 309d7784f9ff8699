#pragma once

#include "ui/gameui/widgets/table/STableItem.h"

#include <cstdint>

namespace CEGUI
{
/// An image cell: its image centred in the cell at the set size or, without one, its own size;
/// drawn grey while disabled. Its height is the set height only, so tables of image-only lines
/// set a line height.
class STableImageItem : public STableItem
{
public:
    explicit STableImageItem(const String& image);

    void Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip, const ColourRect& colours,
              uint32_t glyphType, float scale) override;
    /// Empties the image name.
    void Reset() override;
    size_t GetUsedBytes() const override;
    /// The set height (0 unless `SetSize` gave one), whatever the image.
    float GetHeight(float width) override;

    /// The drawn size; 0 takes the image's own along that axis.
    void SetSize(float width, float height);
    void SetDisble(int32_t disabled) { m_Disabled = disabled; }
    float GetWidth() const { return m_Width; }
    bool IsDisabled() const { return m_Disabled == 1; }

private:
    float m_Width;
    float m_Height;
    int32_t m_Disabled;
};

/// An image cell of `image` (an image name, unconverted); null for a null name.
STableImageItem* CreateTableImageItem(const char* image);
} // namespace CEGUI
