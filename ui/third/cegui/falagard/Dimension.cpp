/*
 * Gives Dimension value semantics over a polymorphic term: copies clone it, so two dimensions do
 * not share one, and null stays null.
 */
#include "ui/third/cegui/falagard/Dimension.h"

namespace CEGUI
{
Dimension::Dimension(const BaseDim& dim, DimensionType type) : d_value(dim.clone()), d_type(type)
{
}

Dimension::Dimension(const Dimension& other)
    : d_value(other.d_value ? other.d_value->clone() : nullptr), d_type(other.d_type)
{
}

Dimension& Dimension::operator=(const Dimension& other)
{
    if (this != &other)
    {
        d_value = other.d_value ? other.d_value->clone() : nullptr;
        d_type = other.d_type;
    }
    return *this;
}

Dimension::~Dimension() = default;

void Dimension::setBaseDimension(const BaseDim& dim)
{
    // The role stays as it was; setDimensionType changes it separately.
    d_value = dim.clone();
}
} // namespace CEGUI
