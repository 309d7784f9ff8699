// A concrete class defined only in a library; tests create it by name.
#include "engine/base/core/SObject.h"

namespace
{
class TLibraryOnly : public SObject
{
    S_DECLARE_CLASS(TLibraryOnly)
public:
    void Serialize(SArchive&) override {}
};
} // namespace

S_IMPLEMENT_CLASS(TLibraryOnly, SObject);
