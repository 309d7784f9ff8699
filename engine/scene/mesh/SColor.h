#pragma once

/// A float colour (r, g, b, a), each channel nominally 0 to 1.
struct SColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    /// Limits every channel to 0 .. 1.
    void Clamp()
    {
        float* channels[4] = {&r, &g, &b, &a};
        for (float* c : channels)
            *c = *c < 0.0f ? 0.0f : (*c > 1.0f ? 1.0f : *c);
    }
};
