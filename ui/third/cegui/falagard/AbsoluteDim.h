#pragma once

#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
/// A fixed number of pixels.
class AbsoluteDim : public BaseDim
{
public:
    explicit AbsoluteDim(float value) : d_val(value) {}

    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<AbsoluteDim>(*this); }

    float getValue() const { return d_val; }
    void setValue(float value) { d_val = value; }

private:
    float d_val;
};
} // namespace CEGUI
