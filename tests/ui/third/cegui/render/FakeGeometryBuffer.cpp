/*
 * Records what is done to a geometry buffer instead of rendering it, so that tests can read back
 * its state, its journal and its geometry. Setters store their value and log a line. Appended
 * vertices go through RunFor, which files them under the texture active at that moment, so
 * setActiveTexture has to come before the geometry it is meant for. Quads and Lines decode the
 * stored runs on demand and change nothing. Image uses taken by addImage are held until reset or
 * destruction gives them back.
 */
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"

#include "ui/third/cegui/image/Image.h"

#include "engine/base/math/SMath.h"
#include "engine/graphic/ui/SUiTransform.h"

#include <algorithm>
#include <sstream>

namespace fake_geometry_buffer
{
// Stream formatting drops trailing zeros: (1, 0.5, 0) is journalled as "1,0.5,0", and expected
// texts must be written that way.
std::string Text(const CEGUI::Vector3& v)
{
    std::ostringstream out;
    out << v.d_x << "," << v.d_y << "," << v.d_z;
    return out.str();
}

SVector3 ToEngine(const CEGUI::Vector3& v)
{
    return SVector3{v.d_x, v.d_y, v.d_z};
}
} // namespace fake_geometry_buffer

using fake_geometry_buffer::Text;

FakeGeometryBuffer::FakeGeometryBuffer(std::string bufferName, std::vector<std::string>* shared)
    : name(std::move(bufferName)), sharedJournal(shared)
{
}

FakeGeometryBuffer::~FakeGeometryBuffer()
{
    // Uses taken since the last reset are still held here, so the recorded images must outlive the
    // buffer.
    GiveImageUsesBack();
}

// Releases one use per recorded entry, so an image added twice is released twice. Emptying the
// list afterwards keeps a reset followed by destruction from releasing the same use again.
void FakeGeometryBuffer::GiveImageUsesBack()
{
    for (const CEGUI::Image* image : imageUses)
        image->releaseUses(1);
    returnedImageUses.insert(returnedImageUses.end(), imageUses.begin(), imageUses.end());
    imageUses.clear();
}

void FakeGeometryBuffer::draw()
{
    Log("draw");
    if (sharedJournal)
        sharedJournal->push_back("draw " + name);
}

void FakeGeometryBuffer::setTranslation(const CEGUI::Vector3& value)
{
    translation = value;
    Log("setTranslation " + Text(value));
}

void FakeGeometryBuffer::setRotation(const CEGUI::Vector3& value)
{
    rotation = value;
    Log("setRotation " + Text(value));
}

void FakeGeometryBuffer::setPivot(const CEGUI::Vector3& value)
{
    pivot = value;
    Log("setPivot " + Text(value));
}

void FakeGeometryBuffer::setTransformRotation(const CEGUI::Vector3& value)
{
    transformRotation = value;
    Log("setTransformRotation " + Text(value));
}

void FakeGeometryBuffer::setTransformPivot(const CEGUI::Vector3& value)
{
    transformPivot = value;
    Log("setTransformPivot " + Text(value));
}

void FakeGeometryBuffer::setClippingRegion(const CEGUI::Rect& region)
{
    clip = region;
    Log("setClippingRegion");
}

void FakeGeometryBuffer::appendVertex(const CEGUI::Vertex& vertex)
{
    // Counts as geometry of one vertex without grey, so it is journalled as "appendGeometry 1" and
    // six such calls in a row can form a quad.
    appendGeometry(&vertex, 1, false);
}

// Returns the last run if it matches, otherwise a new one. Earlier runs are not searched, which
// keeps drawing order: textures A, B, A give three runs. The reference is good only until another
// run is added.
FakeGeometryBuffer::Run& FakeGeometryBuffer::RunFor(bool line, bool grey)
{
    // Lines carry no texture, so a change of active texture between two lines does not split their
    // run.
    CEGUI::Texture* texture = line ? nullptr : activeTexture;
    if (runs.empty() || runs.back().line != line || runs.back().texture != texture ||
        runs.back().grey != grey)
    {
        Run run;
        run.texture = texture;
        run.grey = grey;
        run.line = line;
        runs.push_back(run);
    }
    return runs.back();
}

void FakeGeometryBuffer::appendGeometry(const CEGUI::Vertex* vertices, CEGUI::uint count, bool grey)
{
    Log("appendGeometry " + std::to_string(count) + (grey ? " grey" : ""));
    // An empty append is journalled but starts no run and leaves the geometry flag alone.
    if (count == 0)
        return;
    Run& run = RunFor(false, grey);
    // The vertices are copied, so the caller may reuse its array afterwards. They must not point
    // into this same run, because the insertion may move its storage.
    run.vertices.insert(run.vertices.end(), vertices, vertices + count);
    geometry = true;
}

void FakeGeometryBuffer::appendLine(const CEGUI::Vertex& start, const CEGUI::Vertex& end)
{
    Log("appendLine");
    Run& run = RunFor(true, false);
    // Start and end are pushed together, so a line run holds an even number of vertices and Lines
    // can pair them by position.
    run.vertices.push_back(start);
    run.vertices.push_back(end);
    geometry = true;
}

void FakeGeometryBuffer::setActiveTexture(CEGUI::Texture* texture, bool flag)
{
    activeTexture = texture;
    activeFlag = flag;
    Log(std::string("setActiveTexture ") + (texture ? "texture" : "null") + (flag ? " flag" : ""));
}

// Drops geometry, effects, active texture and image uses. Translation, rotation, transforms,
// clipping region, blend mode and the journal itself survive.
void FakeGeometryBuffer::reset()
{
    Log("reset");
    runs.clear();
    activeTexture = nullptr;
    activeFlag = false;
    effects.clear();
    GiveImageUsesBack();
    geometry = false;
}

void FakeGeometryBuffer::clearEffects()
{
    Log("clearEffects");
    effects.clear();
}

void FakeGeometryBuffer::setBlendMode(CEGUI::BlendMode mode)
{
    blendMode = mode;
    Log("setBlendMode " + std::to_string(mode));
}

void FakeGeometryBuffer::setTransformPosition(const CEGUI::Vector3& value)
{
    transformPosition = value;
    Log("setTransformPosition " + Text(value));
}

void FakeGeometryBuffer::setTransformScale(const CEGUI::Vector3& value)
{
    transformScale = value;
    Log("setTransformScale " + Text(value));
}

void FakeGeometryBuffer::addUIEffect(int handle, float x, float y)
{
    effects.push_back(Effect{handle, x, y});
    // An effect alone makes hasGeometry answer true, even with no vertices appended.
    geometry = true;
    Log("addUIEffect " + std::to_string(handle));
}

void FakeGeometryBuffer::addImage(const CEGUI::Image* image)
{
    Log("addImage");
    // As the engine's buffer: only images that hold a glyph are counted.
    if (!image || image->getGlyphCodepoint() == 0)
        return;
    // Count and list entry go together: GiveImageUsesBack releases exactly what is listed here.
    image->addUse();
    imageUses.push_back(image);
}

void FakeGeometryBuffer::unprojectPoint(const CEGUI::Vector2& in, CEGUI::Vector2& out) const
{
    using fake_geometry_buffer::ToEngine;
    // The input is copied before `out` is written, so both may be the same vector.
    SVector3 point{in.d_x, in.d_y, 0.0f};
    SMatrix4 inverse;
    // When the inverse reports 0 the matrix cannot be inverted, as with a scale of 0 on one axis,
    // and the point comes out unchanged.
    if (SMatrixInverse(SUiTransform::MainMatrix(ToEngine(transformPosition),
                                                ToEngine(transformRotation),
                                                ToEngine(transformPivot), ToEngine(transformScale)),
                       &inverse) != 0)
        STransformPointsProjected(inverse, &point, &point, 1);
    out = CEGUI::Vector2(point.x, point.y);
}

void FakeGeometryBuffer::startClip(int left, int right, int top, int bottom)
{
    Log("startClip " + std::to_string(left) + "," + std::to_string(right) + "," +
        std::to_string(top) + "," + std::to_string(bottom));
}

// Rebuilds rectangles from triangles by taking the extreme vertices of each group of six. This
// suits upright rectangles; positions are the appended ones, with no translation or transform
// applied.
std::vector<FakeGeometryBuffer::Quad> FakeGeometryBuffer::Quads() const
{
    std::vector<Quad> quads;
    for (const Run& run : runs)
    {
        if (run.line)
            continue;
        // Adding before comparing avoids unsigned wrap-around on short runs. With 14 vertices,
        // groups start at 0 and 6, and the last two are left out.
        for (size_t first = 0; first + 6 <= run.vertices.size(); first += 6)
        {
            const CEGUI::Vertex* v = &run.vertices[first];
            Quad quad;
            quad.texture = run.texture;
            quad.grey = run.grey;
            const CEGUI::Vertex* left = v;
            const CEGUI::Vertex* right = v;
            const CEGUI::Vertex* top = v;
            const CEGUI::Vertex* bottom = v;
            // Strict comparisons keep the earliest vertex on a tie, so the result depends on
            // vertex order only where several share an edge.
            for (int i = 1; i < 6; ++i)
            {
                if (v[i].position.d_x < left->position.d_x)
                    left = &v[i];
                if (v[i].position.d_x > right->position.d_x)
                    right = &v[i];
                if (v[i].position.d_y < top->position.d_y)
                    top = &v[i];
                if (v[i].position.d_y > bottom->position.d_y)
                    bottom = &v[i];
            }
            quad.rect = CEGUI::Rect(left->position.d_x, top->position.d_y, right->position.d_x,
                                    bottom->position.d_y);
            // Coordinates come from the vertices that gave the edges, not from their own minimum
            // and maximum. If the left vertex has 1 and the right one 0, the rectangle runs from 1
            // to 0 and the flip stays visible.
            quad.texRect = CEGUI::Rect(left->tex_coords.d_x, top->tex_coords.d_y,
                                       right->tex_coords.d_x, bottom->tex_coords.d_y);
            for (int i = 0; i < 6; ++i)
            {
                // Exact float comparison works because the edges were copied from these same
                // vertices.
                const bool atRight = v[i].position.d_x == quad.rect.d_right;
                const bool atBottom = v[i].position.d_y == quad.rect.d_bottom;
                // The index is 2 for bottom plus 1 for right, so a bottom-right vertex lands in 3.
                // Corners shared by both triangles are written twice and the later vertex wins.
                quad.colours[(atBottom ? 2 : 0) + (atRight ? 1 : 0)] = v[i].colour_val;
            }
            quads.push_back(quad);
        }
    }
    return quads;
}

std::vector<std::pair<CEGUI::Vertex, CEGUI::Vertex>> FakeGeometryBuffer::Lines() const
{
    std::vector<std::pair<CEGUI::Vertex, CEGUI::Vertex>> lines;
    // Runs are walked in order, so the pairs come out in the order the lines were appended.
    for (const Run& run : runs)
        if (run.line)
            for (size_t i = 0; i + 2 <= run.vertices.size(); i += 2)
                lines.emplace_back(run.vertices[i], run.vertices[i + 1]);
    return lines;
}
