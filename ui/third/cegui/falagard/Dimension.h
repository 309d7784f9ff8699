#pragma once

#include "ui/third/cegui/falagard/BaseDim.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"

#include <memory>

namespace CEGUI
{
/// One edge or size of a look area: an owned dimension term (null until set) and its role.
/// Copies and `setBaseDimension` clone the term.
class Dimension
{
public:
    Dimension() = default;
    Dimension(const BaseDim& dim, DimensionType type);
    Dimension(const Dimension& other);
    Dimension& operator=(const Dimension& other);
    ~Dimension();

    /// The term, or null.
    const BaseDim* getBaseDimension() const { return d_value.get(); }
    /// Stores a clone of `dim`.
    void setBaseDimension(const BaseDim& dim);
    DimensionType getDimensionType() const { return d_type; }
    void setDimensionType(DimensionType type) { d_type = type; }

private:
    std::unique_ptr<BaseDim> d_value;
    DimensionType d_type = DT_INVALID;
};
} // namespace CEGUI
