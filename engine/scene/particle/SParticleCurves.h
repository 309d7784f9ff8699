#pragma once

#include <string>

// The keys of the curves an emitter's particles follow over their life, in the order of their
// fields. A curve keeps its keys in file order; the times must rise, since a curve is evaluated
// at the first key at or past the time looked up. A key added without values is (1, 1, 1, 1, 0)
// for colour and all zeros for the others.

/// A key of the colour curve; the time is a fraction of the particle's life.
struct SParticleColorScale
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    float time = 0.0f;
};

/// A key of the alpha-test curve; the time is a fraction of the emitter's cycle.
struct SParticleAlphaTest
{
    float value = 0.0f;
    float time = 0.0f;
};

/// A key of the revolve speed and spin curves; the time is a fraction of the particle's life.
struct SRotSpeedMultiplier
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float time = 0.0f;
};

/// A key of the revolve radius curve; the time is a fraction of the particle's life.
struct SRevolutionRadius
{
    float value = 0.0f;
    float time = 0.0f;
};

/// A key of the size and velocity curves; the time is a life fraction or, for a size curve
/// by age, seconds.
struct SVector3Scale
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float time = 0.0f;
};

/// A script text an emitter hands to the script execution at every birth, kept as read.
struct SShellScript
{
    std::string text;
};
