/*
 * Checks a light node by setting its public fields directly and comparing what it derives from
 * them with values worked out by hand. Tests that need a light build it through MakeLight, which
 * refreshes nothing, so the box and lightness test calls PostLoad or UpdateState itself. The file
 * tests put hand-written light fields behind the node bytes of a real light and read the joined
 * bytes. Colour conversion and distance falloff are also tested without a light, which separates
 * an error in the formula from one in the node's use of it.
 */
#include "engine/scene/light/SLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/math/SColorI.h"
#include "engine/scene/light/SLightDescription.h"
#include "engine/scene/node/SCheckResult.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// The light node: the colour's lightness, its box after loading and after a change, its file
// fields, what it hands the renderers and the intensities it gives vertices.
namespace
{
// Only the fields are set here, so the box and lightness keep their constructed values until the
// test refreshes them. The default range of 100 matters to the intensity tests: a vertex 50 away
// is at f = 50 / 100 = 0.5.
TObjectPtr<SLight> MakeLight(uint32_t kind, float range = 100.0f)
{
    TObjectPtr<SLight> light = TCreate<SLight>("SLight");
    light->Kind = kind;
    light->Range = range;
    return light;
}

// Expects a cube centred on the origin with exact float equality. For a state other than FINITE
// the corners are not compared and `half` is ignored.
void ExpectBox(const SBox& box, float half, int32_t state)
{
    EXPECT_EQ(state, box.state);
    if (state != SBox::FINITE)
        return;
    EXPECT_EQ(-half, box.minimum.x);
    EXPECT_EQ(-half, box.minimum.y);
    EXPECT_EQ(-half, box.minimum.z);
    EXPECT_EQ(half, box.maximum.x);
    EXPECT_EQ(half, box.maximum.y);
    EXPECT_EQ(half, box.maximum.z);
}

TEST(SLightTest, HueSaturationAndLightnessOfColours)
{
    struct SCase
    {
        uint32_t word;
        float hue;
        float saturation;
        float lightness;
    };
    // Lightness is (highest + lowest channel) / 510. For 0xFF402020 that is (64 + 32) / 510, and
    // the saturation is (64 - 32) / (64 + 32) = 1/3. For 0xFFFF8080 the upper formula divides by
    // 510 - 255 - 128 = 127, which equals the channel difference, so the saturation is 1.
    const SCase cases[] = {
        {0xFF999999u, 0.0f, 0.0f, 153.0f / 255.0f},
        {0xFFFF0000u, 0.0f, 1.0f, 0.5f},
        {0x00FF0000u, 0.0f, 1.0f, 0.5f}, // alpha plays no part
        {0xFF00FF00u, 1.0f / 3.0f, 1.0f, 0.5f},
        {0xFF0000FFu, 2.0f / 3.0f, 1.0f, 0.5f},
        // Red and blue both highest: red is tested first and the negative hue wraps.
        {0xFFFF00FFu, 5.0f / 6.0f, 1.0f, 0.5f},
        // Lightness above 0.5 takes the other saturation formula.
        {0xFFFF8080u, 0.0f, 1.0f, (255.0f + 128.0f) / 510.0f},
        {0xFF402020u, 0.0f, 1.0f / 3.0f, (64.0f + 32.0f) / 510.0f},
    };
    for (const SCase& c : cases)
    {
        // No case expects -1, so an output that GetAsHSL leaves unwritten fails instead of passing
        // by chance.
        float hue = -1.0f, saturation = -1.0f, lightness = -1.0f;
        SColorI::FromWord(c.word).GetAsHSL(&hue, &saturation, &lightness);
        EXPECT_NEAR(c.hue, hue, 1e-5f) << std::hex << c.word;
        EXPECT_NEAR(c.saturation, saturation, 1e-5f) << std::hex << c.word;
        EXPECT_NEAR(c.lightness, lightness, 1e-5f) << std::hex << c.word;
    }
}

TEST(SLightTest, BoxesFollowTheKindAndRangeAndTheLightnessTheColour)
{
    TObjectPtr<SLight> light = MakeLight(SLight::KIND_POINT, 300.0f);
    // The range is already 300, but the box still has its constructed half size of 50: assigning
    // Range does not refresh it.
    ExpectBox(light->GetLocalBox(), 50.0f, SBox::FINITE);
    EXPECT_EQ(0.0f, light->Lightness);

    light->PostLoad();
    ExpectBox(light->GetLocalBox(), 300.0f, SBox::FINITE);
    // The light's default colour has all three channels at 153, so the lightness is (153 + 153) /
    // 510 = 0.6.
    EXPECT_NEAR(0.6f, light->Lightness, 1e-6f);
    EXPECT_EQ(1u, light->IsWorldBoxDirty());

    light->Kind = SLight::KIND_DIRECTIONAL;
    light->PostLoad();
    // A directional light has a large finite box after PostLoad and becomes infinite only with
    // UpdateState, so the two calls are not interchangeable for this kind.
    ExpectBox(light->GetLocalBox(), 524288.0f, SBox::FINITE);
    light->UpdateState();
    ExpectBox(light->GetLocalBox(), 0.0f, SBox::INFINITE);

    light->Kind = SLight::KIND_SPOT;
    light->Range = 40.0f;
    light->Color = SColorI::FromWord(0xFF000000u);
    // UpdateState alone must refresh both values: the box follows the new range of 40, and black
    // brings the lightness from 0.6 down to 0.
    light->UpdateState();
    ExpectBox(light->GetLocalBox(), 40.0f, SBox::FINITE);
    EXPECT_EQ(0.0f, light->Lightness);
}

TEST(SLightTest, TheFileKeepsTheSecondColourWord)
{
    TSceneHost host;
    TObjectPtr<SLight> source = MakeLight(SLight::KIND_POINT);
    TWriteArchive common;
    // The node's common part comes first in the file. Taking it from a real light keeps the
    // fixture independent of that part's layout, and only the light's own fields are spelled out
    // by hand.
    SSceneNode::SerializeNodePart(source.get(), common);
    TFixtureWriter fields;
    // The order is kind, range, inner cone, outer cone, fixed colour flag and two colour words,
    // then the enabled flag and three falloffs. The two colour words differ so that the check on
    // Color can tell which one was kept.
    fields.U32(2).F32(250.0f).F32(0.25f).F32(0.75f).U32(1).U32(0xFF102030u).U32(0x80405060u);
    fields.U32(0).F32(1.0f).F32(2.0f).F32(3.0f);
    const std::string bytes = common.m_bytes + fields.Bytes();

    TObjectPtr<SLight> light = MakeLight(SLight::KIND_POINT);
    TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
    light->Serialize(*archive);
    ASSERT_EQ(0, archive->HasFailed());
    // The read must end exactly at the last byte; a skipped or an extra field would move the
    // position even if the values before it were right.
    EXPECT_EQ(bytes.size(), archive->Tell());
    EXPECT_EQ(2u, light->Kind);
    EXPECT_EQ(250.0f, light->Range);
    EXPECT_EQ(0.25f, light->InnerCone);
    EXPECT_EQ(0.75f, light->OuterCone);
    EXPECT_EQ(1u, light->FixedColor);
    EXPECT_EQ(0x80405060u, light->Color.ToWord());
    EXPECT_EQ(0u, light->Enabled);
    EXPECT_EQ(1.0f, light->Falloff[0]);
    EXPECT_EQ(2.0f, light->Falloff[1]);
    EXPECT_EQ(3.0f, light->Falloff[2]);

    // Written back, the colour appears twice.
    TFixtureWriter twice;
    // The first word read, 0xFF102030, is gone by now, so a file whose two words differ does not
    // come back byte for byte.
    twice.U32(2).F32(250.0f).F32(0.25f).F32(0.75f).U32(1).U32(0x80405060u).U32(0x80405060u);
    twice.U32(0).F32(1.0f).F32(2.0f).F32(3.0f);
    EXPECT_EQ(common.m_bytes + twice.Bytes(), TWritten(*light));
}

TEST(SLightTest, ACutFileFailsTheRead)
{
    TSceneHost host;
    TObjectPtr<SLight> source = MakeLight(SLight::KIND_POINT);
    TWriteArchive common;
    SSceneNode::SerializeNodePart(source.get(), common);
    TFixtureWriter fields;
    // The data stops after the inner cone, so the read of the outer cone runs past the end and the
    // archive must report a failure.
    fields.U32(0).F32(250.0f).F32(0.25f);
    TObjectPtr<SLight> light = MakeLight(SLight::KIND_POINT);
    TReadArchive archive(common.m_bytes + fields.Bytes(), SGraphicObject::FILE_VERSION);
    light->Serialize(*archive);
    EXPECT_NE(0, archive->HasFailed());
}

TEST(SLightTest, ItIsInTheLightBucketAndNoPickHitsIt)
{
    TObjectPtr<SLight> light = MakeLight(SLight::KIND_POINT);
    EXPECT_EQ(10u, light->GetRenderLayer());
    EXPECT_EQ(0x10u, light->AcceptCheckFlags(0xFFu));
    // 0x2F has the 0x10 bit clear, and that is the one bit the light accepted from 0xFF, so
    // nothing is left.
    EXPECT_EQ(0u, light->AcceptCheckFlags(0x2Fu));
    SCheckResult result;
    // The segment runs down the y axis straight through the light's position and must still report
    // no hit.
    EXPECT_EQ(0,
              light->LineCheck(SVector3{0.0f, 10.0f, 0.0f}, SVector3{0.0f, -10.0f, 0.0f}, &result));
}

TEST(SLightTest, TheDescriptionReportsASpotAsAPointWithItsCones)
{
    TObjectPtr<SLight> light = MakeLight(SLight::KIND_SPOT, 200.0f);
    light->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 0);
    light->InnerCone = 0.5f;
    light->OuterCone = 1.5f;
    light->Falloff[0] = 1.0f;
    light->Falloff[1] = 4.0f;
    light->Falloff[2] = 3.0f;
    SLightDescription description;
    light->ComputeLighting(&description, 0.5f);
    EXPECT_EQ(0u, description.Kind);
    // 0.5 x 255 = 127: each channel x 127 / 255.
    EXPECT_EQ(0x7F4C4C4Cu, description.Color);
    EXPECT_EQ(1.0f, description.Position[0]);
    EXPECT_EQ(2.0f, description.Position[1]);
    EXPECT_EQ(3.0f, description.Position[2]);
    // The light was never rotated, so its direction is +z.
    EXPECT_EQ(0.0f, description.Direction[0]);
    EXPECT_EQ(0.0f, description.Direction[1]);
    EXPECT_EQ(1.0f, description.Direction[2]);
    EXPECT_EQ(200.0f, description.Range);
    EXPECT_EQ(1.5f, description.OuterCone);
    EXPECT_EQ(0.5f, description.InnerCone);
    EXPECT_EQ(1.0f, description.Falloff1);
    // The second falloff is handed over divided by the range, 4 / 200 = 0.02, while the first and
    // third pass unchanged.
    EXPECT_EQ(0.02f, description.Falloff2);
    EXPECT_EQ(3.0f, description.Falloff3);

    light->FixedColor = 1;
    light->Kind = SLight::KIND_DIRECTIONAL;
    // The factor is 0.5 again, yet with FixedColor set on a directional light the colour comes out
    // unscaled, alpha included.
    light->ComputeLighting(&description, 0.5f);
    EXPECT_EQ(1u, description.Kind);
    EXPECT_EQ(0xFF999999u, description.Color);
}

TEST(SLightTest, VertexIntensityFallsOffWithDistance)
{
    const SVector3 up{0.0f, 1.0f, 0.0f};
    const SVector3 down{0.0f, -1.0f, 0.0f};
    // At the light (f = 0) a facing vertex gets 2 e.
    EXPECT_FLOAT_EQ(2.0f, SLight::VertexIntensity(down, up, 0, 0.0f, 100.0f));
    // The first argument points from the light to the vertex, so e is minus its dot product with
    // the normal: here 0.6, giving 2 x 0.6 = 1.2.
    EXPECT_FLOAT_EQ(1.2f, SLight::VertexIntensity(SVector3{0.0f, -0.6f, 0.8f}, up, 0, 0.0f, 1.0f));
    // f = 0.5: 2 (0.25 - 0.75 + 1) = 1.
    EXPECT_FLOAT_EQ(1.0f, SLight::VertexIntensity(down, up, 0, 50.0f, 100.0f));
    // The falloff is 2 e (2 f^3 - 3 f^2 + 1). At f = 1 the bracket is 2 - 3 + 1 = 0, so the light
    // fades out exactly at its range with no step.
    EXPECT_FLOAT_EQ(0.0f, SLight::VertexIntensity(down, up, 0, 100.0f, 100.0f));
    // Facing away: nothing, unless two-sided.
    EXPECT_EQ(0.0f, SLight::VertexIntensity(up, up, 0, 50.0f, 100.0f));
    EXPECT_FLOAT_EQ(1.0f, SLight::VertexIntensity(up, up, 1, 50.0f, 100.0f));
}

TEST(SLightTest, EachKindLightsVerticesByItsOwnShape)
{
    // Lights at the origin looking along +z; the spot's outer half-angle is exactly the angle
    // of a vertex beside it.
    const float rightAngle = std::acos(0.0f);
    struct SCase
    {
        const char* why;
        uint32_t kind;
        SVector3 position;
        SVector3 normal;
        int32_t twoSided;
        float intensity;
    };
    // Point and spot rows 50 away have f = 0.5 and so give 1 when facing. Directional rows ignore
    // distance, the factor of 2 and the two-sided flag: at 9999 the result is just 0.8, and the
    // last row stays 0 although the flag is set.
    const SCase cases[] = {
        {"point, half the range", 0, {0.0f, -50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0, 1.0f},
        {"point, beyond the range", 0, {0.0f, -150.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0, 0.0f},
        {"point, facing away", 0, {0.0f, -50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0, 0.0f},
        {"point, two-sided", 0, {0.0f, -50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1, 1.0f},
        {"unknown kind as a point", 7, {0.0f, -50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0, 1.0f},
        {"spot, on its axis", 2, {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, -1.0f}, 0, 1.0f},
        {"spot, at half the outer cone", 2, {50.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 0, 0.0f},
        {"spot, behind", 2, {0.0f, 0.0f, -50.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f},
        {"spot, beyond the range", 2, {0.0f, 0.0f, 150.0f}, {0.0f, 0.0f, -1.0f}, 0, 0.0f},
        {"directional, facing", 1, {0.0f, 0.0f, 9999.0f}, {0.0f, -0.6f, -0.8f}, 0, 0.8f},
        {"directional, facing away", 1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1, 0.0f},
    };
    for (const SCase& c : cases)
    {
        TObjectPtr<SLight> light = MakeLight(c.kind);
        light->InnerCone = rightAngle;
        // The cones are full angles and are halved before use, so twice a right angle puts the
        // outer edge at 90 degrees from the axis.
        light->OuterCone = 2.0f * rightAngle;
        EXPECT_FLOAT_EQ(c.intensity, light->FillLightData(c.position, c.normal, c.twoSided))
            << c.why;
    }
}

TEST(SLightTest, ALightOfNoRangeLightsNothingEvenAtItsPosition)
{
    for (uint32_t kind : {SLight::KIND_POINT, SLight::KIND_SPOT})
    {
        TObjectPtr<SLight> light = MakeLight(kind, 0.0f);
        // Distance and range are both 0, so f would be 0 / 0. The exact comparison also rejects a
        // NaN, which equals nothing.
        EXPECT_EQ(0.0f, light->FillLightData(SVector3::ZERO, SVector3{0.0f, 1.0f, 0.0f}, 1))
            << kind;
    }
}

TEST(SLightTest, BetweenTheConesTheSpotFactorIsAFifthPower)
{
    TObjectPtr<SLight> light = MakeLight(SLight::KIND_SPOT);
    light->InnerCone = 0.5f;
    light->OuterCone = 1.0f;
    // 0.4 rad off the axis, 50 away, facing the light: f = 0.5 gives 1 before the spot factor.
    const float theta = 0.4f;
    const SVector3 direction{std::sin(theta), 0.0f, std::cos(theta)};
    // The angle 0.4 lies between the half cones 0.25 and 0.5. The cosine ratio is about 0.0435 /
    // 0.0913 = 0.476, and raised to the power 0.2 it gives about 0.862.
    const float expected =
        std::pow((std::cos(theta) - std::cos(0.5f)) / (std::cos(0.25f) - std::cos(0.5f)), 0.2f);
    EXPECT_NEAR(expected, light->FillLightData(direction * 50.0f, direction * -1.0f, 0), 1e-4f);
    // Within half the inner cone: full.
    const SVector3 inside{std::sin(0.2f), 0.0f, std::cos(0.2f)};
    // 0.2 rad is inside the inner half angle of 0.25, so only the distance falloff of 1 remains.
    EXPECT_NEAR(1.0f, light->FillLightData(inside * 50.0f, inside * -1.0f, 0), 1e-5f);
}

TEST(SLightTest, VisibilityByKind)
{
    TOctreeCamera camera;
    camera.Sees =
        SBox{SVector3{-10.0f, -10.0f, 90.0f}, SVector3{10.0f, 10.0f, 110.0f}, SBox::FINITE};
    struct SCase
    {
        uint32_t kind;
        SVector3 position;
        float range;
        int32_t visible;
    };
    // The camera sees z from 90 to 110. From the origin a range of 95 reaches that box and 85 does
    // not, for a directional light neither position nor range counts, and unknown kind 5 stays
    // invisible even inside the box, although FillLightData treats an unknown kind as a point.
    const SCase cases[] = {
        {0, {0.0f, 0.0f, 0.0f}, 95.0f, 1},   {0, {0.0f, 0.0f, 0.0f}, 85.0f, 0},
        {2, {0.0f, 0.0f, 0.0f}, 95.0f, 1},   {1, {0.0f, 0.0f, -5000.0f}, 1.0f, 1},
        {5, {0.0f, 0.0f, 100.0f}, 95.0f, 0},
    };
    for (const SCase& c : cases)
    {
        TObjectPtr<SLight> light = MakeLight(c.kind, c.range);
        light->SetPosition(c.position, 0);
        EXPECT_EQ(c.visible, light->IsVisible(&camera)) << c.kind << " " << c.range;
    }
}

TEST(SLightTest, CopyingTakesAnotherLightsFieldsOnly)
{
    TObjectPtr<SLight> source = MakeLight(SLight::KIND_SPOT, 77.0f);
    source->Color = SColorI::FromWord(0xFF123456u);
    source->Enabled = 0;
    source->Falloff[2] = 5.0f;
    TObjectPtr<SLight> light = MakeLight(SLight::KIND_POINT);
    EXPECT_EQ(1, light->CopyFrom(source.get()));
    EXPECT_EQ(SLight::KIND_SPOT, light->Kind);
    EXPECT_EQ(77.0f, light->Range);
    EXPECT_EQ(0xFF123456u, light->Color.ToWord());
    EXPECT_EQ(0u, light->Enabled);
    EXPECT_EQ(5.0f, light->Falloff[2]);
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    // A plain scene node is not a light, so the copy is refused with 0.
    EXPECT_EQ(0, light->CopyFrom(node.get()));
}
} // namespace
