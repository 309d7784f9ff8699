#pragma once

#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
class GeometryBuffer;
class Image;
class Rect;
class STable;

/// The renderer of a table's item container: the separators under the lines, the selection
/// brush under the items (or over them with the table's front-brush flag) and the items of
/// every line and column that overlaps the table. The table is the container's parent.
class SFalTableContainer : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalTableContainer(const String& type);

    void render() override;
    /// Looks up the container's look; logs when there is none.
    void UpdateImages();
    /// `UpdateImages`, then the table's separator images.
    void RefreshImages(const STable& table);

private:
    /// The separators; `view` is the table's area in the container's coordinates.
    void DrawLines(STable& table, GeometryBuffer& buffer, const Rect& view, float scale);
    /// One separator under each line but the last.
    void DrawHorzLines(STable& table, GeometryBuffer& buffer, const Rect& view, float scale);
    /// The selection brush over the line at `y`, `height` high, across every column.
    void DrawLineBrush(STable& table, GeometryBuffer& buffer, float y, float height,
                       const Rect& view, float scale);

    // Each null once its image goes.
    WeakRef<const Image> m_HorzLineImage;
    WeakRef<const Image> m_VertLineImage;
};
} // namespace CEGUI
