#pragma once

#include <cstdint>

#include "client/logic/movie/SRepresentUnit.h"

/// The representation unit of an NPC's debug shapes. Its nodes come from an editor graphics
/// interface, which this host does not have: every show operation gives a node held before
/// back and answers 0. Logic thread only.
class SEditorUnit : public SRepresentUnit
{
public:
    int32_t ShowCuboidEdUnit(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e, int32_t f,
                             int32_t g, int32_t h);
    int32_t ShowSphereEdUnit(uint32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
    int32_t ShowFanCylinderEdUnit(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e,
                                  int32_t f, int32_t g, int32_t h);
    int32_t ShowFanrRangeFanRingEdUnit(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t e,
                                       int32_t f, int32_t g, int32_t h, int32_t i);

private:
    /// What every show operation does without an editor interface.
    int32_t ShowWithoutEditor();
};
