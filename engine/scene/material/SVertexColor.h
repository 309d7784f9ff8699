#pragma once

#include "engine/scene/material/SColorArgument.h"

/// Stands for the mesh's vertex colour; it has no colour of its own to hand the device.
class SVertexColor : public SColorArgument
{
    S_DECLARE_CLASS(SVertexColor)

public:
    SVertexColor() = default;

    IColorArgumentSource* AsColorArgument() override { return nullptr; }

protected:
    ~SVertexColor() override = default;
    uint32_t GetObjectSize() override { return sizeof(SVertexColor); }
};
