#pragma once

#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/window/Window.h"

// A window whose look is one untextured quad over its whole area in one colour: the stand-in
// for a widget in drawing tests, on the recording fakes and through the engine renderer alike.
// The quad is in the window's own pixels (the buffer's translation places it on the screen).
class TSolidQuadWindow : public CEGUI::Window
{
public:
    TSolidQuadWindow(const CEGUI::String& name, CEGUI::argb_t argb)
        : Window(CEGUI::String("DefaultWindow"), name), m_argb(argb)
    {
    }

    /// A content change: the next render rebuilds the quad in the new colour.
    void SetColour(CEGUI::argb_t argb)
    {
        m_argb = argb;
        invalidateWithFlags(RR_CONTENT);
    }
    CEGUI::argb_t Colour() const { return m_argb; }
    /// How many times the geometry was built.
    int Rebuilds() const { return m_rebuilds; }

protected:
    void populateGeometryBuffer() override
    {
        ++m_rebuilds;
        CEGUI::GeometryBuffer* buffer = getGeometryBuffer();
        if (!buffer)
            return;
        const float w = getPixelSize().d_width;
        const float h = getPixelSize().d_height;
        const float corners[6][2] = {{0, 0}, {w, 0}, {0, h}, {w, 0}, {w, h}, {0, h}};
        CEGUI::Vertex vertices[6];
        for (int i = 0; i < 6; ++i)
        {
            vertices[i].position = CEGUI::Vector3(corners[i][0], corners[i][1], 0.0f);
            vertices[i].tex_coords = CEGUI::Vector2(0.0f, 0.0f);
            vertices[i].colour_val = CEGUI::colour(m_argb);
        }
        buffer->setActiveTexture(nullptr, false);
        buffer->appendGeometry(vertices, 6, false);
    }

private:
    CEGUI::argb_t m_argb;
    int m_rebuilds = 0;
};
