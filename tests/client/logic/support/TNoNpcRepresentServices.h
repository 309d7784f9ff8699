#pragma once

#include <cstdint>

#include "client/logic/services/INpcRepresentServices.h"

// The representation of a client whose NPCs have no model: each call does nothing. The tests'
// representation fakes derive from it and record what their test asks.
class TNoNpcRepresentServices : public INpcRepresentServices
{
public:
    void AddBodyEF(int32_t, int32_t, int32_t, int32_t) override {}
};
