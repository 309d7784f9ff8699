/*
 * Holds one image unit by its id and turns each setting into one facade call on that id. Create
 * obtains the id, the setters pass it along, and Destroy gives it back and resets the handle,
 * which can then be used for another Create. The facade is looked up on each call and not stored,
 * so a setter does nothing while there is no facade or no id.
 */
#include "client/logic/movie/SRepresentImage.h"

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"

namespace
{
// The facade while `image` names one, else null.
ILogicGraphic* ImageGraphic(int32_t image)
{
    return image != SRepresentImage::NO_IMAGE ? SGetLogicGraphic() : nullptr;
}
} // namespace

SRepresentImage::~SRepresentImage()
{
    Destroy();
}

void SRepresentImage::Destroy()
{
    ILogicGraphic* graphic = ImageGraphic(m_imageId);
    // The id is reset only after the facade has been told; without a facade it stays as it was.
    if (!graphic)
        return;
    graphic->DestoryImageUnit(m_imageId);
    m_imageId = NO_IMAGE;
}

int32_t SRepresentImage::Create(const char* name)
{
    // Overwriting the id would leave the old unit with nobody to destroy it. The release comes
    // before the name check, so with a facade present, Create("") on a handle holding image 7
    // destroys 7 and returns 0.
    Destroy();
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic || !name || name[0] == '\0')
        return 0;
    m_imageId = graphic->CreateImageUnit(name);
    // Only -1 counts as a failed creation; an id of 0 is a valid image.
    return m_imageId != NO_IMAGE ? 1 : 0;
}

void SRepresentImage::SetType(int32_t t)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->SetImageUnitType(m_imageId, t);
}

void SRepresentImage::SetPos(int32_t x, int32_t y, int32_t z)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->SetImageUnitPos(m_imageId, x, y, z);
}

void SRepresentImage::ChangePos(int32_t x, int32_t y, int32_t z, int32_t time, int32_t accelerated)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->ChangeImageUnitPos(m_imageId, x, y, z, time, accelerated);
}

void SRepresentImage::SetRot(float r)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->SetImageUnitRot(m_imageId, r);
}

void SRepresentImage::ChangeRot(float r, int32_t time)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->ChangeImageUnitRot(m_imageId, r, time);
}

void SRepresentImage::SetAlpha(float a)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->SetImageUnitAlpha(m_imageId, a);
}

void SRepresentImage::ChangeAlpha(float a, float b, int32_t c)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->ChangeImageUnitAlpha(m_imageId, a, b, c);
}

void SRepresentImage::SetScale(float sx, float sy)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->SetImageUnitScale(m_imageId, sx, sy);
}

void SRepresentImage::ChangeScale(int32_t a, float sx, float sy)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->ChangeImageUnitScale(m_imageId, a, sx, sy);
}

void SRepresentImage::SeekImage(int32_t t)
{
    if (ILogicGraphic* graphic = ImageGraphic(m_imageId))
        graphic->SeekImageUnitImage(m_imageId, t);
}
