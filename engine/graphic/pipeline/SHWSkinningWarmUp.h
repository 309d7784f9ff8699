#pragma once

#include <cstdint>

class IMaterialSource;
class IRenderInterface;

/// Draws a one-triangle skinned chunk once with each of the common material
/// shapes of the skinned passes, so that the device builds their programs at
/// start rather than in the first frames: the texture itself, a corrosion
/// material around it, a final material fed by a red colour filter of it, a
/// final material fed by a blend of constant white and it, and, with lighting
/// off, a black shadow material around it. Materials are made by class name;
/// a shape whose materials cannot be made is skipped. The number of shapes
/// drawn. Render thread only, between a begin and an end of a render.
int32_t WarmUpSkinningShaders(IRenderInterface* renderInterface, IMaterialSource* texture);
