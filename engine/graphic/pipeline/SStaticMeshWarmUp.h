#pragma once

#include <cstdint>

class IMaterialSource;
class IRenderInterface;

/// Draws one light-mapped static-mesh triangle (vertex type 13) with `texture`, as the
/// batches draw, so that the device builds its program at start. 1 when it was drawn. Render
/// thread only, between a begin and an end of a render.
int32_t WarmUpStaticMeshShader(IRenderInterface* renderInterface, IMaterialSource* texture);
