/*
 * Holds one light's data and works out whether it can reach the camera's view and how strongly it
 * lights a point. PostLoad and UpdateState both go through RefreshBounds, which derives the box
 * and Lightness from Kind, Range and Color, so one of them must follow a change to these.
 * ComputeLighting packs the fields for renderers, while FillLightData computes an intensity itself
 * from GetAxis, the cones and VertexIntensity.
 */
#include "engine/scene/light/SLight.h"

#include <cmath>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/camera/SFrustum.h"
#include "engine/scene/light/SLightDescription.h"
#include "engine/sceneapi/ICamera.h"

S_IMPLEMENT_CLASS(SLight, SSceneNode);

namespace
{
constexpr float LIGHT_PI = 3.14159265358979f;
// The spot factor's exponent between the inner and the outer cone.
constexpr float LIGHT_SPOT_EXPONENT = 0.2f;

SVector3 LightDirection(const SVector3& v, float* length)
{
    const float l = v.Length();
    if (length != nullptr)
        *length = l;
    return l < SLight::MIN_LENGTH ? SVector3::ZERO : v * (1.0f / l);
}
} // namespace

SLight::SLight()
{
    SetExtent(NEW_EXTENT);
}

void SLight::SetExtent(float extent)
{
    const SVector3 h{extent, extent, extent};
    SetLocalBox(SBox{-h, h, SBox::FINITE});
}

void SLight::RefreshBounds(int32_t infiniteDirectional)
{
    SetExtent(LOADED_EXTENT);
    if (Kind != KIND_DIRECTIONAL)
        SetExtent(Range);
    else if (infiniteDirectional != 0)
        SetLocalBox(SBox{SVector3::ZERO, SVector3::ZERO, SBox::INFINITE});
    else
        SetExtent(DIRECTIONAL_EXTENT);
    Color.GetAsHSL(nullptr, nullptr, &Lightness);
}

void SLight::PostLoad()
{
    RefreshBounds(0);
}

void SLight::UpdateState()
{
    RefreshBounds(1);
}

void SLight::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(Kind);
        archive.WriteFloat(Range);
        archive.WriteFloat(InnerCone);
        archive.WriteFloat(OuterCone);
        archive.WriteUInt32(FixedColor);
        archive.WriteUInt32(Color.ToWord());
        archive.WriteUInt32(Color.ToWord());
        archive.WriteUInt32(Enabled);
        for (float value : Falloff)
            archive.WriteFloat(value);
        return;
    }
    // Lightness is not in the file: it keeps its old value until PostLoad derives it from the
    // colour read.
    archive.ReadUInt32(Kind);
    archive.ReadFloat(Range);
    archive.ReadFloat(InnerCone);
    archive.ReadFloat(OuterCone);
    archive.ReadUInt32(FixedColor);
    uint32_t color = Color.ToWord();
    // The file holds the colour twice; the second word is the light's.
    archive.ReadUInt32(color);
    archive.ReadUInt32(color);
    Color = SColorI::FromWord(color);
    archive.ReadUInt32(Enabled);
    for (float& value : Falloff)
        archive.ReadFloat(value);
}

int32_t SLight::CopyFrom(SGraphicObject* source)
{
    SLight* light = dynamic_cast<SLight*>(source);
    if (light == nullptr)
        return 0;
    // Node placement, the box, Active and SortKey stay those of this light; a copied Kind or Range
    // reaches the box through RefreshBounds.
    Kind = light->Kind;
    Range = light->Range;
    InnerCone = light->InnerCone;
    OuterCone = light->OuterCone;
    FixedColor = light->FixedColor;
    Color = light->Color;
    Enabled = light->Enabled;
    Lightness = light->Lightness;
    for (int32_t i = 0; i < 3; ++i)
        Falloff[i] = light->Falloff[i];
    return 1;
}

uint32_t SLight::GetMemorySize()
{
    return SSceneNode::GetMemorySize() + GetRuntimeClass()->instanceSize;
}

void SLight::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

int32_t SLight::LineCheck(const SVector3& /*start*/, const SVector3& /*end*/,
                          SCheckResult* /*result*/)
{
    return 0;
}

int32_t SLight::IsVisible(ICamera* camera)
{
    // Answered before the camera is looked at, so a directional light is visible even with a null
    // camera.
    if (Kind == KIND_DIRECTIONAL)
        return 1;
    if ((Kind != KIND_POINT && Kind != KIND_SPOT) || camera == nullptr)
        return 0;
    // A cube round the position represents the lit sphere or cone, so a spot light counts as
    // visible even when its cone points away from the view.
    const SVector3 h{Range, Range, Range};
    const SBox box{m_position - h, m_position + h, SBox::FINITE};
    if (SFrustum* frustum = dynamic_cast<SFrustum*>(camera))
        return frustum->TestBox(&box) != 0 ? 1 : 0;
    return camera->IsBoxVisible(box) != 0 ? 1 : 0;
}

SVector3 SLight::GetAxis() const
{
    return LightDirection(m_rotation.Rotate(SVector3::UNIT_Z), nullptr);
}

void SLight::ComputeLighting(SLightDescription* out, float scale)
{
    if (out == nullptr)
        return;
    out->Kind = Kind == KIND_SPOT ? KIND_POINT : Kind;
    SColorI color = Color;
    if (FixedColor == 0)
        color *= scale;
    out->Color = color.ToWord();
    const SVector3 direction = m_rotation.Rotate(SVector3::UNIT_Z);
    out->Position[0] = m_position.x;
    out->Position[1] = m_position.y;
    out->Position[2] = m_position.z;
    out->Direction[0] = direction.x;
    out->Direction[1] = direction.y;
    out->Direction[2] = direction.z;
    out->Range = Range;
    out->OuterCone = OuterCone;
    out->InnerCone = InnerCone;
    out->Falloff1 = Falloff[0];
    out->Falloff2 = Falloff[1] / Range;
    out->Falloff3 = Falloff[2];
}

float SLight::VertexIntensity(const SVector3& direction, const SVector3& normal, int32_t twoSided,
                              float distance, float range)
{
    // The direction runs from the light to the vertex, so a face turned to the light has c below 0
    // and e = -c. With e = 1, half the range (f = 0.5) gives 2 * (0.25 - 0.75 + 1) = 1; f = 0
    // gives 2 and f = 1 gives 0.
    const float c = direction.Dot(normal);
    const float e = twoSided != 0 && c > 0.0f ? c : -c;
    if (e < 0.0f)
        return 0.0f;
    const float f = distance / range;
    return 2.0f * e * (2.0f * f * f * f - 3.0f * f * f + 1.0f);
}

float SLight::FillLightData(const SVector3& position, const SVector3& normal, int32_t twoSided)
{
    if (Kind == KIND_DIRECTIONAL)
    {
        // Distance, range and twoSided play no part here: a normal straight against the axis gives
        // 1, one turned along it 0.
        const float c = GetAxis().Dot(normal);
        return c < 0.0f ? -c : 0.0f;
    }
    float distance = 0.0f;
    // At the light's own position the direction is ZERO, so the intensity comes out 0.
    const SVector3 direction = LightDirection(position - m_position, &distance);
    // A range of 0 or less (or NaN) reaches nothing: its falloff would divide by it.
    if (!(Range > 0.0f) || !(distance <= Range))
        return 0.0f;
    if (Kind != KIND_SPOT)
        return VertexIntensity(direction, normal, twoSided, distance, Range);
    const float cosine = direction.Dot(GetAxis());
    float theta = 0.0f;
    // Rounding can push the dot of two unit vectors just past 1 or -1, where acos returns NaN;
    // such values become the angles 0 and pi.
    if (cosine <= -1.0f)
        theta = LIGHT_PI;
    else if (cosine < 1.0f)
        theta = std::acos(cosine);
    if (theta > OuterCone * 0.5f)
        return 0.0f;
    float spot = 1.0f;
    if (theta > InnerCone * 0.5f)
    {
        // cos(theta), not the dot itself: at exactly half the outer cone the factor is 0.
        const float outer = std::cos(OuterCone * 0.5f);
        // The full cone angles are halved to compare with theta. With the defaults (15 and 30
        // degrees from the axis) and theta at 25 degrees, ratio is (0.906 - 0.866) / (0.966 -
        // 0.866), about 0.4, and 0.4 to the power 0.2 is about 0.83. A negative ratio is cut to 0,
        // since pow would give NaN for it.
        const float ratio = (std::cos(theta) - outer) / (std::cos(InnerCone * 0.5f) - outer);
        spot = std::pow(ratio > 0.0f ? ratio : 0.0f, LIGHT_SPOT_EXPONENT);
    }
    return spot * VertexIntensity(direction, normal, twoSided, distance, Range);
}

void SLight::GetLightColorBytes(uint8_t* rgba)
{
    rgba[0] = Color.r;
    rgba[1] = Color.g;
    rgba[2] = Color.b;
    rgba[3] = Color.a;
}

float SLight::GetIntensityAt(const SVector3& position, const SVector3& direction)
{
    // The argument called direction serves as the surface normal.
    return FillLightData(position, direction, 0);
}
