#include "ui/third/cegui/falagard/SectionReference.h"

namespace CEGUI
{
SectionReference::SectionReference(const String& owner, const String& sectionName,
                                   const String& controlPropertyName)
    : d_ownerHash(owner.hash()), d_sectionHash(sectionName.hash()),
      d_renderControlProperty(controlPropertyName)
{
}
} // namespace CEGUI
