#pragma once

#include <cstdint>

class IMaterialSource;
class IRenderInterface;
class SViewport;
struct SStaticMeshBatchList;

/// Draws the visible light-mapped batches of a map with an identity world
/// transform, nearest batch first: a batch with one visible element from its
/// full index data, one with several through a per-frame subset in dynamic
/// index buffer `indexBuffer`. A batch whose material is not loaded is
/// skipped (its load started or advanced). Then, with bit 4 of the view's
/// flags, every instance seen this frame within 18000 units of the camera
/// adds its bushes, and each seen instance draws its remaining sections.
/// Render thread only.
void RenderStaticMeshBatches(SStaticMeshBatchList* list, IRenderInterface* renderInterface,
                             SViewport* view, uint32_t indexBuffer);

/// The same, except that a batch whose material is still loading (or cannot be set) draws
/// with a grey placeholder material.
void RenderStaticMeshBatchesPlaceholder(SStaticMeshBatchList* list,
                                        IRenderInterface* renderInterface, SViewport* view,
                                        uint32_t indexBuffer);

/// The grey placeholder material (constant colour 0xFFABABAB), made on first need; null when
/// its classes cannot be made. Static meshes draw their loading sections with it too.
IMaterialSource* GetStaticMeshPlaceholder();

/// Releases the process-wide placeholder materials (made by class name on first need).
void ReleaseStaticMeshPlaceholder();
