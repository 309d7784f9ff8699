#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SLogicVectorBase.h"

/// The logic-side handle of one 2-D image of the facade's image units, owned by its id. Every
/// operation does nothing without an image or a facade. Logic thread only.
class SRepresentImage
{
public:
    static constexpr int32_t NO_IMAGE = -1;

    SRepresentImage() = default;
    /// Gives the image back.
    ~SRepresentImage();
    SRepresentImage(const SRepresentImage&) = delete;
    SRepresentImage& operator=(const SRepresentImage&) = delete;

    void Destroy();
    /// Shows image resource `name` (an image held before is given back first); 1 when the
    /// facade made one, 0 for an empty name or without a facade.
    int32_t Create(const char* name);
    void SetType(int32_t t);
    void SetPos(int32_t x, int32_t y, int32_t z);
    void ChangePos(int32_t x, int32_t y, int32_t z, int32_t time, int32_t accelerated);
    void SetRot(float r);
    void ChangeRot(float r, int32_t time);
    void SetAlpha(float a);
    void ChangeAlpha(float a, float b, int32_t c);
    void SetScale(float sx, float sy);
    void ChangeScale(int32_t a, float sx, float sy);
    void SeekImage(int32_t t);

    // The editor's queries and settings: this host has no editor interface.
    void SetEditorPos(const SLogicVectorBase& pos) { (void)pos; }
    void SetEditorValue(int32_t value) { (void)value; }
    /// 0 without an editor.
    int32_t GetEditorValue() const { return 0; }
    /// The zero vector without an editor.
    SLogicVectorBase GetEditorPos() const { return SLogicVectorBase{0, 0, 0}; }

    int32_t GetImageID() const { return m_imageId; }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    int32_t m_imageId = NO_IMAGE;
};
