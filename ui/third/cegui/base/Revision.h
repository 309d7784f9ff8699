#pragma once

#include <cstdint>

namespace CEGUI
{
/// The change mark of an object whose state text measuring and drawing read: a font's glyphs
/// and their advances, an image's area, offset, scaled size and texture size, an imageset's
/// texel size. Every change (and the object's making and going) takes a new mark from one
/// sequence that all of them share, so a value kept from `latest()` is still current exactly
/// while no such object has changed anywhere, and no two states of one object, or of an object
/// made where another was freed, share a mark. Caches of measured extents and glyph quads keep
/// such a value and drop what they kept once it has moved. UI thread only.
class Revision
{
public:
    Revision() { bump(); }
    /// A copy is another object, with a mark of its own.
    Revision(const Revision&) { bump(); }
    Revision& operator=(const Revision&)
    {
        bump();
        return *this;
    }
    /// What readers kept of a gone object is stale.
    ~Revision() { bump(); }

    /// The object changed.
    void bump() { d_value = ++s_latest; }
    /// The mark of the object's last change.
    uint64_t value() const { return d_value; }
    /// The newest mark of any object: unchanged while nothing marked changed.
    static uint64_t latest() { return s_latest; }

private:
    uint64_t d_value = 0;
    static inline uint64_t s_latest = 0;
};
} // namespace CEGUI
