#pragma once

#include "ui/third/cegui/render/GeometryBuffer.h"

#include <string>
#include <vector>

// A geometry buffer that keeps everything it is given: its state, a journal of calls, and the
// appended vertices grouped into runs (a change of texture or grey flag starts a new run; lines
// are runs of their own), decoded as quads for the checks of the drawing code.
class FakeGeometryBuffer : public CEGUI::GeometryBuffer
{
public:
    /// One stretch of vertices with one texture and grey flag, or one line list.
    struct Run
    {
        CEGUI::Texture* texture = nullptr;
        bool grey = false;
        bool line = false;
        std::vector<CEGUI::Vertex> vertices;
    };
    /// Six vertices of a triangle-list run as one rectangle.
    struct Quad
    {
        CEGUI::Texture* texture = nullptr;
        bool grey = false;
        CEGUI::Rect rect;
        /// Texture coordinates at the left/top and right/bottom edges (flips kept).
        CEGUI::Rect texRect;
        /// Top-left, top-right, bottom-left, bottom-right.
        CEGUI::colour colours[4];
    };
    struct Effect
    {
        int handle;
        float x;
        float y;
    };

    /// `journal` (may be null) receives "draw <name>" when the buffer draws.
    FakeGeometryBuffer(std::string name, std::vector<std::string>* journal);
    /// Gives the glyph-image uses back.
    ~FakeGeometryBuffer() override;

    void draw() override;
    void setTranslation(const CEGUI::Vector3& translation) override;
    const CEGUI::Vector3& getTranslation() const override { return translation; }
    void setRotation(const CEGUI::Vector3& value) override;
    void setPivot(const CEGUI::Vector3& value) override;
    void setTransformRotation(const CEGUI::Vector3& value) override;
    void setTransformPivot(const CEGUI::Vector3& value) override;
    void setClippingRegion(const CEGUI::Rect& region) override;
    const CEGUI::Rect& getClippingRegion() const override { return clip; }
    void appendVertex(const CEGUI::Vertex& vertex) override;
    void appendGeometry(const CEGUI::Vertex* vertices, CEGUI::uint count, bool grey) override;
    void appendLine(const CEGUI::Vertex& start, const CEGUI::Vertex& end) override;
    void setActiveTexture(CEGUI::Texture* texture, bool grey) override;
    void reset() override;
    void clearEffects() override;
    CEGUI::Texture* getActiveTexture() const override { return activeTexture; }
    CEGUI::uint getVertexCount() const override { return 0; }
    CEGUI::uint getBatchCount() const override { return 0; }
    void setRenderEffect(CEGUI::RenderEffect*) override { Log("setRenderEffect"); }
    CEGUI::RenderEffect* getRenderEffect() override { return nullptr; }
    void setBlendMode(CEGUI::BlendMode mode) override;
    CEGUI::BlendMode getBlendMode() const override { return blendMode; }
    void reservedSlot24() override { Log("reservedSlot24"); }
    void setTransformPosition(const CEGUI::Vector3& value) override;
    void setTransformScale(const CEGUI::Vector3& value) override;
    const CEGUI::Vector3& getTransformPosition() const override { return transformPosition; }
    void addUIEffect(int handle, float x, float y) override;
    void addImage(const CEGUI::Image* image) override;
    void reservedSlot30() override { Log("reservedSlot30"); }
    void reservedSlot31() override { Log("reservedSlot31"); }
    size_t getMemorySize() const override { return sizeof(*this); }
    void flushTransform() override { Log("flushTransform"); }
    void setFlagA() override { flagA = 1; }
    int getFlagA() const override { return flagA; }
    /// Through the inverse of the engine's main UI transform of the transform position,
    /// rotation, pivot and scale (as the engine's renderer does).
    void unprojectPoint(const CEGUI::Vector2& in, CEGUI::Vector2& out) const override;
    bool hasGeometry() const override { return geometry; }
    CEGUI::Vector3 getScalePivot() const override { return scalePivot; }
    void startClip(int left, int right, int top, int bottom) override;
    void finishClip() override { Log("finishClip"); }

    /// The triangle-list runs' vertices six by six (a trailing remainder is left out).
    std::vector<Quad> Quads() const;
    /// The line runs' vertex pairs.
    std::vector<std::pair<CEGUI::Vertex, CEGUI::Vertex>> Lines() const;

    std::string name;
    std::vector<std::string>* sharedJournal;
    std::vector<std::string> journal;

    CEGUI::Vector3 translation, rotation, pivot, transformRotation, transformPivot,
        transformPosition;
    CEGUI::Vector3 transformScale{1.0f, 1.0f, 1.0f};
    /// What `getScalePivot` answers.
    CEGUI::Vector3 scalePivot{0.0f, 0.0f, 0.0f};
    CEGUI::Rect clip;
    CEGUI::Texture* activeTexture = nullptr;
    /// The flag given with the active texture (runs go by appendGeometry's grey flag).
    bool activeFlag = false;
    CEGUI::BlendMode blendMode = CEGUI::BM_NORMAL;
    bool geometry = false;
    int flagA = 0;
    std::vector<Run> runs;
    std::vector<Effect> effects;
    /// Glyph-image uses recorded (each counted on the image) since the last reset, and those
    /// given back by resets.
    std::vector<const CEGUI::Image*> imageUses;
    std::vector<const CEGUI::Image*> returnedImageUses;

private:
    void Log(const std::string& entry) { journal.push_back(entry); }
    void GiveImageUsesBack();
    Run& RunFor(bool line, bool grey);
};
