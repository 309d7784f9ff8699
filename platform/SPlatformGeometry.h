#pragma once

/// A rectangle in points: origin and size.
struct SPlatformRect
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

/// A 2-D affine transform (x' = A x + C y + TX, y' = B x + D y + TY).
struct SPlatformTransform
{
    float A = 1.0f;
    float B = 0.0f;
    float C = 0.0f;
    float D = 1.0f;
    float TX = 0.0f;
    float TY = 0.0f;
};

/// `transform` followed by a scale of `sx` in x and `sy` in y applied before it.
inline SPlatformTransform SPlatformTransformScale(const SPlatformTransform& transform, float sx,
                                                  float sy)
{
    SPlatformTransform scaled = transform;
    scaled.A *= sx;
    scaled.B *= sx;
    scaled.C *= sy;
    scaled.D *= sy;
    return scaled;
}
