/*
 * Checks SGetMaterial, which follows the Input links of a chain of filters to its last link and
 * returns that link if it is of the kind asked for, otherwise null. On the way it can gather the
 * filters' matrices, colours and coordinate settings in an SFilterInfo record; passing null for
 * the record gives the plain search. The tests link materials by hand, run a search and compare
 * the record and the filters' update counts. A search that finds nothing must leave both
 * untouched.
 */
#include "engine/graphic/device/SGetMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"

namespace
{
using namespace SMaterialKind;

// A matrix with distinct entries, so that products in the two orders differ.
SMatrix4 Distinct(float first)
{
    // The entries run from first to first + 15, so Distinct(1) holds 1 to 16.
    SMatrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = first + static_cast<float>(i);
    return m;
}

// Compares the whole record at once, so a write to any field is noticed, including fields that a
// test does not name.
bool SameBytes(const SFilterInfo& a, const SFilterInfo& b)
{
    return std::memcmp(&a, &b, sizeof(SFilterInfo)) == 0;
}

// Exact to the bit, without tolerance: an expected product has to come from the same
// SMatrixMultiply with its operands in the same order.
bool SameMatrix(const SMatrix4& a, const SMatrix4& b)
{
    return std::memcmp(&a, &b, sizeof(SMatrix4)) == 0;
}

class SGetMaterialTest : public ::testing::Test
{
protected:
    // The materials start without links, and each test sets the Input pointers it needs. The
    // coordinate filters start with their matrix switched on, so a test that wants none sets
    // HasMatrix to 0.
    TStandInPtr<TStandInTexture> m_texture = TMakeStandIn<TStandInTexture>("stone");
    TStandInPtr<TStandInPannerFilter> m_panner = TMakeStandIn<TStandInPannerFilter>("panner");
    TStandInPtr<TStandInRotatorFilter> m_rotator = TMakeStandIn<TStandInRotatorFilter>("rotator");
    TStandInPtr<TStandInCoordsFilter> m_coords = TMakeStandIn<TStandInCoordsFilter>("coords");
    TStandInPtr<TStandInColorFilter> m_color = TMakeStandIn<TStandInColorFilter>("color");
    TStandInPtr<TStandInColorFilter> m_innerColor = TMakeStandIn<TStandInColorFilter>("inner");
    TStandInPtr<TStandInBlendOperator> m_blend = TMakeStandIn<TStandInBlendOperator>("blend");
    TStandInPtr<TStandInBumpOperator> m_bump = TMakeStandIn<TStandInBumpOperator>("bump");
};
} // namespace

TEST_F(SGetMaterialTest, TextureBehindTwoCoordinateFiltersTakesTheirProductOuterFirst)
{
    m_panner->TexMatrix = Distinct(1.0f);
    m_rotator->TexMatrix = Distinct(-7.0f);
    // The chain is panner, rotator, texture. The panner is the outer filter, so its matrix is the
    // left operand of the product.
    m_panner->Input = m_rotator.get();
    m_rotator->Input = m_texture.get();

    SFilterInfo info;
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_panner.get(), &info));
    EXPECT_EQ(1u, info.HasTransform);
    EXPECT_TRUE(
        SameMatrix(SMatrixMultiply(m_panner->TexMatrix, m_rotator->TexMatrix), info.TexMatrix));
    // The reversed product must not match. This shows that the two matrices really tell the orders
    // apart, without which the check above would prove little.
    EXPECT_FALSE(
        SameMatrix(SMatrixMultiply(m_rotator->TexMatrix, m_panner->TexMatrix), info.TexMatrix));
    EXPECT_EQ(0u, info.GeneratedCoords);
    EXPECT_EQ(0u, info.HasFilterColor);
    EXPECT_EQ(SFilterInfo::DEFAULT_COLOR_OP, info.FilterColorOp);
    // One gathering search updates each filter on its way once. The counts are read before the
    // searches below could change them.
    EXPECT_EQ(1u, m_panner->Updates);
    EXPECT_EQ(1u, m_rotator->Updates);

    // Any kind the texture derives from finds it; a kind it is not does not.
    EXPECT_EQ(m_texture.get(), SGetMaterial<STexture>(m_panner.get(), nullptr));
    EXPECT_EQ(nullptr, SGetMaterial<SFinalMaterial>(m_panner.get(), nullptr));
}

TEST_F(SGetMaterialTest, MaterialOfTheKindItselfLeavesTheRecordAlone)
{
    m_panner->Input = m_texture.get();
    SFilterInfo info;
    // An arbitrary marker: a search that reset the record before filling it would wipe it out.
    info.FilterValue = 77; // anything a caller may have put there stays
    const SFilterInfo before = info;
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_texture.get(), &info));
    EXPECT_TRUE(SameBytes(before, info));

    // A filter asked for a filter kind is that filter: its chain is not read.
    EXPECT_EQ(m_panner.get(), SGetMaterial<STexCoordFilter>(m_panner.get(), &info));
    EXPECT_TRUE(SameBytes(before, info));
    // No update means that the search stopped at the filter itself, although a texture lies behind
    // it.
    EXPECT_EQ(0u, m_panner->Updates);
}

TEST_F(SGetMaterialTest, OperatorsEndTheChain)
{
    m_blend->Input = m_texture.get();
    m_bump->Input = m_texture.get();
    // The chain is colour filter, panner, operator. The operator has a texture as its input, so a
    // search that walked through operators would find one and fail the test.
    for (TStandInFilter* op :
         {static_cast<TStandInFilter*>(m_blend.get()), static_cast<TStandInFilter*>(m_bump.get())})
    {
        SCOPED_TRACE(op->GetName());
        m_color->Input = m_panner.get();
        m_panner->Input = op;
        SFilterInfo info;
        const SFilterInfo fresh = info;
        // The texture behind the operator is not reached, and nothing is gathered.
        EXPECT_EQ(nullptr, SGetMaterial<SBitmapMaterial>(m_color.get(), &info));
        EXPECT_TRUE(SameBytes(fresh, info));
        // The end of the chain is judged before anything is gathered: a filter in a failed search
        // is not even updated. The count therefore stays 0 over both passes of the loop.
        EXPECT_EQ(0u, m_panner->Updates);
    }
    // The operator is the candidate: found when it is of the kind asked for.
    m_panner->Input = m_blend.get();
    SFilterInfo info;
    EXPECT_EQ(m_blend.get(), SGetMaterial<SBlendOperator>(m_color.get(), &info));
    // The first successful search through the panner accounts for this one update.
    EXPECT_EQ(1u, m_panner->Updates);
    EXPECT_EQ(nullptr, SGetMaterial<SBumpOperator>(m_color.get(), nullptr));
    m_panner->Input = m_bump.get();
    EXPECT_EQ(m_bump.get(), SGetMaterial<SBumpOperator>(m_color.get(), nullptr));
}

TEST_F(SGetMaterialTest, ColorFilterGivesColourAndOperation)
{
    m_color->Color = 0x80FF2010;
    m_color->ColorScaleMode = 8;
    m_color->Input = m_texture.get();
    SFilterInfo info;
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_color.get(), &info));
    EXPECT_EQ(0x80FF2010u, info.FilterColor);
    EXPECT_EQ(1u, info.HasFilterColor);
    EXPECT_EQ(8u, info.FilterColorOp);
    // A colour filter has no part in the coordinates: no transform is announced and the matrix
    // stays the identity.
    EXPECT_EQ(0u, info.HasTransform);
    EXPECT_TRUE(SameMatrix(SMatrix4::IDENTITY, info.TexMatrix));
}

TEST_F(SGetMaterialTest, GeneratingFilterGivesItsCoordinateSettings)
{
    m_coords->CoordSource = 4;
    m_coords->CoordInfoWord = 9;
    m_coords->StageWord = 1;
    // Generated coordinates alone are enough to set HasTransform. With the filter's matrix
    // switched off, the record keeps the identity.
    m_coords->HasMatrix = 0;
    m_coords->Input = m_texture.get();
    SFilterInfo info;
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_coords.get(), &info));
    EXPECT_EQ(1u, info.HasTransform);
    EXPECT_EQ(1u, info.GeneratedCoords);
    EXPECT_EQ(4u, info.CoordType);
    EXPECT_EQ(1u, info.Projected);   // the second integer
    EXPECT_EQ(9u, info.FilterValue); // the first
    EXPECT_TRUE(SameMatrix(SMatrix4::IDENTITY, info.TexMatrix));

    // A filter without matrix that generates nothing gives its integers only.
    m_panner->HasMatrix = 0;
    // The values differ so that a swap of the two integers would show: StageWord 6 must arrive in
    // Projected and CoordInfoWord 5 in FilterValue.
    m_panner->CoordInfoWord = 5;
    m_panner->StageWord = 6;
    m_panner->Input = m_texture.get();
    SFilterInfo plain;
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_panner.get(), &plain));
    EXPECT_EQ(0u, plain.HasTransform);
    EXPECT_EQ(0u, plain.GeneratedCoords);
    EXPECT_EQ(6u, plain.Projected);
    EXPECT_EQ(5u, plain.FilterValue);
}

TEST_F(SGetMaterialTest, InnerFiltersOverwriteOuterOnesButMatricesAccumulate)
{
    m_color->Color = 0x11111111;
    m_color->ColorScaleMode = 7;
    m_innerColor->Color = 0x22222222;
    m_innerColor->ColorScaleMode = 6;
    m_coords->StageWord = 3;
    m_coords->CoordSource = 1;
    m_coords->TexMatrix = Distinct(2.0f);
    m_panner->StageWord = 4;
    m_panner->TexMatrix = Distinct(5.0f);
    // color -> coords -> inner color -> panner -> texture
    m_color->Input = m_coords.get();
    m_coords->Input = m_innerColor.get();
    m_innerColor->Input = m_panner.get();
    m_panner->Input = m_texture.get();

    SFilterInfo info;
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_color.get(), &info));
    // The walk goes from the outside in and each filter writes over the fields it sets, so the
    // inner colour 0x22222222 replaces 0x11111111 and the panner's stage word 4 replaces 3.
    EXPECT_EQ(0x22222222u, info.FilterColor);
    EXPECT_EQ(6u, info.FilterColorOp);
    EXPECT_EQ(4u, info.Projected);
    // The panner generates no coordinates and leaves these two fields alone, so the values of the
    // outer coordinate filter remain.
    EXPECT_EQ(1u, info.GeneratedCoords);
    EXPECT_EQ(1u, info.CoordType);
    EXPECT_TRUE(
        SameMatrix(SMatrixMultiply(m_coords->TexMatrix, m_panner->TexMatrix), info.TexMatrix));
}

TEST_F(SGetMaterialTest, ChainsWithoutTheKindFindNothing)
{
    SFilterInfo info;
    const SFilterInfo fresh = info;
    // No material, a material that is neither the kind nor a filter, a filter without input.
    EXPECT_EQ(nullptr, SGetMaterial<SBitmapMaterial>(nullptr, &info));
    EXPECT_EQ(nullptr, SGetMaterial<SFinalMaterial>(m_texture.get(), &info));
    EXPECT_EQ(nullptr, SGetMaterial<SBitmapMaterial>(m_panner.get(), &info));
    // Two linked filters whose last one has no input: the walk must cope with a null end at any
    // depth, not just at the first filter.
    m_panner->Input = m_rotator.get();
    EXPECT_EQ(nullptr, SGetMaterial<SBitmapMaterial>(m_panner.get(), &info));
    EXPECT_TRUE(SameBytes(fresh, info));
    EXPECT_EQ(0u, m_panner->Updates);

    // Only the last link counts: a kind passed on the way is not the result.
    m_rotator->Input = m_texture.get();
    m_color->Input = m_panner.get();
    // The chain is colour filter, panner, rotator, texture. Two coordinate filters lie on the way,
    // but the last link is the texture, so the search for a coordinate filter fails.
    EXPECT_EQ(nullptr, SGetMaterial<STexCoordFilter>(m_color.get(), &info));
    EXPECT_EQ(m_texture.get(), SGetMaterial<SBitmapMaterial>(m_color.get(), nullptr));
}
