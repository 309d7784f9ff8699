#pragma once

#include <cstdint>

class IRenderInterface;
class SViewport;

/// What the graphics facade uses of its image-unit manager (`SImageUnit`, the screen images
/// drawn before and after the UI): the frame's update, the two passes and the units' operations
/// (an id it does not hold is ignored). The scene module's object implements it; the facade
/// reaches it with a cast. Render thread only.
class IImageUnit
{
public:
    /// Advances every unit by `seconds` of world time.
    virtual void Update(float seconds) = 0;
    /// Draws the units of `pass` (1 before the UI, 0 after it) through the view.
    virtual void Render(IRenderInterface* renderInterface, SViewport* view, int32_t pass) = 0;
    virtual void Create(int32_t id, const char* materialName) = 0;
    virtual void Destroy(int32_t id) = 0;
    virtual void SetType(int32_t id, int32_t type) = 0;
    virtual void SetPos(int32_t id, int32_t x, int32_t y, int32_t layer) = 0;
    virtual void ChangePos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                           int32_t eased) = 0;
    /// Radians.
    virtual void SetRot(int32_t id, float angle) = 0;
    virtual void ChangeRot(int32_t id, int32_t time, float angle) = 0;
    virtual void SetAlpha(int32_t id, float alpha) = 0;
    virtual void ChangeAlpha(int32_t id, int32_t time, float alpha) = 0;
    virtual void SetScale(int32_t id, float x, float y) = 0;
    virtual void ChangeScale(int32_t id, int32_t time, float x, float y) = 0;
    virtual void SetPivot(int32_t id, int32_t pivot) = 0;
    /// Advances the unit's image animations by `time` milliseconds.
    virtual void SeekImage(int32_t id, int32_t time) = 0;
    virtual void Pause(int32_t id, int32_t flag) = 0;
    virtual void SetBaseCoordinate(int32_t x, int32_t y) = 0;

protected:
    ~IImageUnit() = default;
};
