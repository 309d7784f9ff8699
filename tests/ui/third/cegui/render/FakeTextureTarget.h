/*
 * Provides a plain render target and a texture-backed one whose drawing can be checked as text.
 * The texture target holds a plain target and forwards drawing, activation, area and unprojection
 * to it, so both journal in the same form. On top of that it keeps a texture, a count of clears
 * and an inversion flag that a test can set.
 */
#pragma once

#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "ui/third/cegui/render/TextureTarget.h"

#include <string>
#include <vector>

// Render targets that journal activation and drawing into a shared journal (may be null) under
// their name, and draw queued buffers in queue order.
class FakeRenderTarget : public CEGUI::RenderTarget
{
public:
    // The journal is not owned, so unless it is null it must outlive the target.
    FakeRenderTarget(std::string name, std::vector<std::string>* journal)
        : name(std::move(name)), journal(journal)
    {
    }

    void draw(CEGUI::GeometryBuffer& buffer) override;
    void draw(const CEGUI::RenderQueue& queue) override;
    void flushQueue(const CEGUI::RenderQueue& queue) override;
    void setArea(const CEGUI::Rect& value) override { area = value; }
    const CEGUI::Rect& getArea() const override { return area; }
    bool isImageryCache() const override { return false; }
    void activate() override { Log("activate"); }
    void deactivate() override { Log("deactivate"); }
    void unprojectPoint(const CEGUI::GeometryBuffer& buffer, const CEGUI::Vector2& in,
                        CEGUI::Vector2& out) const override;

    std::string name;
    std::vector<std::string>* journal;
    CEGUI::Rect area;

protected:
    void Log(const std::string& entry) const
    {
        // The name follows the action: "draw queue on" for a target named "display" gives "draw
        // queue on display".
        if (journal)
            journal->push_back(entry + " " + name);
    }
};

// A texture target over a FakeTexture; declared render sizes grow the texture.
class FakeTextureTarget : public CEGUI::TextureTarget
{
public:
    FakeTextureTarget(std::string name, std::vector<std::string>* journal)
        : target(std::move(name), journal)
    {
    }

    void draw(CEGUI::GeometryBuffer& buffer) override { target.draw(buffer); }
    void draw(const CEGUI::RenderQueue& queue) override { target.draw(queue); }
    void flushQueue(const CEGUI::RenderQueue& queue) override { target.flushQueue(queue); }
    void setArea(const CEGUI::Rect& value) override { target.setArea(value); }
    const CEGUI::Rect& getArea() const override { return target.getArea(); }
    // Unlike the inner target, which answers false, this one reports itself as an imagery cache.
    bool isImageryCache() const override { return true; }
    void activate() override { target.activate(); }
    void deactivate() override { target.deactivate(); }
    void unprojectPoint(const CEGUI::GeometryBuffer& buffer, const CEGUI::Vector2& in,
                        CEGUI::Vector2& out) const override
    {
        target.unprojectPoint(buffer, in, out);
    }
    // Only counted: neither the texture nor the journal changes.
    void clear() override { ++clears; }
    CEGUI::Texture& getTexture() const override { return texture; }
    void declareRenderSize(const CEGUI::Size& size) override;
    bool isRenderingInverted() const override { return inverted; }

    FakeRenderTarget target;
    // Mutable because the const getTexture hands out a non-const reference.
    mutable FakeTexture texture;
    bool inverted = false;
    int clears = 0;
};
