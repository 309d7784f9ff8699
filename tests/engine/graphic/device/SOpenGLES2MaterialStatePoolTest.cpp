/*
 * Checks the starting values of a material state and the life of states in the pool that hands
 * them out. A state leaves the pool with one reference, gains holders by a raised RefCount, and
 * goes onto a free list linked through NextFree once releases bring the count to zero. The next
 * allocation takes the head of that list and copies the template over it, so nothing a former
 * holder wrote remains.
 */
#include "engine/graphic/device/SOpenGLES2MaterialStatePool.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/graphic/device/SOpenGLES2MaterialState.h"

namespace
{
TEST(SOpenGLES2MaterialStateTest, ConstructedStateHoldsTheDefaults)
{
    const SOpenGLES2MaterialState state;
    EXPECT_EQ(0u, state.BlendEnable);
    EXPECT_EQ(uint32_t(GL_LEQUAL), state.DepthFunc);
    EXPECT_EQ(1u, state.DepthWrite);
    EXPECT_EQ(uint32_t(GL_ONE), state.BlendSrc);
    EXPECT_EQ(uint32_t(GL_ZERO), state.BlendDst);
    EXPECT_EQ(1.0f, state.VertexColorScale);
    EXPECT_EQ(1.0f, state.ColorScale);
    EXPECT_EQ(0u, state.SamplerCount);
    // Looking at index 15 shows that construction reaches well past the first sampler. m[15] lies
    // on the diagonal and m[1] off it, so the two values together fit an identity matrix.
    EXPECT_EQ(nullptr, state.Samplers[15].Texture);
    EXPECT_EQ(1.0f, state.Samplers[15].TexMatrix.m[15]);
    EXPECT_EQ(0.0f, state.Samplers[15].TexMatrix.m[1]);
    EXPECT_EQ(3, state.ShaderConfig.VertexType);
    EXPECT_EQ(0u, state.RefCount);
    EXPECT_EQ(0xFFFFFFFFu, state.EdgeColor);
    EXPECT_EQ(1.0f, state.EyeDir[0]);
    EXPECT_EQ(0.005f, state.TexCoordSpeed[1]);
    EXPECT_EQ(10u, state.BlurTapCount);
    EXPECT_EQ(1.3f, state.BloomIntensity);
    EXPECT_EQ(1.0f, state.CorrosionColor[3]);
    EXPECT_EQ(1.0f, state.CorrosionUVScale[1]);
    EXPECT_EQ(0.95f, state.BlurFadePower);
    EXPECT_EQ(16.0f, state.SpecularPower[1]);
}

TEST(SOpenGLES2MaterialStatePoolTest, ReleasedStatesComeBackAsCopiesOfTheTemplate)
{
    SOpenGLES2MaterialState templateState;
    templateState.TFactor = 0x12345678;
    SOpenGLES2MaterialStatePool pool;

    SOpenGLES2MaterialState* first = pool.AllocState(&templateState);
    EXPECT_EQ(1u, first->RefCount);
    EXPECT_EQ(0x12345678u, first->TFactor);
    SOpenGLES2MaterialState* second = pool.AllocState(nullptr);
    EXPECT_EQ(0u, second->TFactor); // as constructed
    EXPECT_EQ(0u, pool.GetFreeCount());

    // A compile scribbles over the state; two holders release it.
    first->SamplerCount = 4;
    first->ShaderConfig.PixelFlags = 0x41;
    // Raised by hand to stand for a second holder: the count goes from 1 to 2, the first release
    // leaves 1, and only the second puts the state on the free list.
    ++first->RefCount;
    pool.ReleaseState(first);
    EXPECT_EQ(0u, pool.GetFreeCount());
    pool.ReleaseState(first);
    EXPECT_EQ(first, pool.GetFreeList());
    // A state with no holder is not released twice.
    pool.ReleaseState(first);
    pool.ReleaseState(nullptr);
    EXPECT_EQ(1u, pool.GetFreeCount());

    // Reused whole: every field from the template again, one reference, unlinked.
    SOpenGLES2MaterialState* again = pool.AllocState(&templateState);
    EXPECT_EQ(first, again);
    EXPECT_EQ(nullptr, pool.GetFreeList());
    EXPECT_EQ(nullptr, again->NextFree);
    EXPECT_EQ(1u, again->RefCount);
    EXPECT_EQ(0x12345678u, again->TFactor);
    EXPECT_EQ(0u, again->SamplerCount);
    // Comparing bytes covers the whole key at once, so the PixelFlags written above must be gone
    // too.
    EXPECT_EQ(0, std::memcmp(&templateState.ShaderConfig, &again->ShaderConfig,
                             sizeof(SPreShaderConfig)));

    // The free list is last in, first out; the pool deletes what it holds when it goes.
    pool.ReleaseState(again);
    pool.ReleaseState(second);
    EXPECT_EQ(second, pool.GetFreeList());
    EXPECT_EQ(again, second->NextFree);
    EXPECT_EQ(2u, pool.GetFreeCount());
}
} // namespace
