#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz targets of scene files as functions of their input, for the checks of their seeds:
// each does what its target does with the input and answers -1 when the input's file 0 did not
// load (or was not played), else what the device was handed while it played (draw calls and
// texture levels uploaded); the camera tracks answer the number of actions played.
int32_t TFuzzPlaySceneEffect(const uint8_t* data, size_t size);
int32_t TFuzzPlaySceneMesh(const uint8_t* data, size_t size);
int32_t TFuzzPlaySceneSkeletal(const uint8_t* data, size_t size);
int32_t TFuzzPlaySceneTexture(const uint8_t* data, size_t size);
int32_t TFuzzPlaySceneMap(const uint8_t* data, size_t size);
int32_t TFuzzPlayCameraTrack(const uint8_t* data, size_t size);
