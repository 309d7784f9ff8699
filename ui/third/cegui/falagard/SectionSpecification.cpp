/*
 * Constructor that reduces the owner and section names to their hashes and stores the control
 * property name as given.
 */
#include "ui/third/cegui/falagard/SectionSpecification.h"

namespace CEGUI
{
SectionSpecification::SectionSpecification(const String& owner, const String& sectionName,
                                           const String& controlPropertyName)
    : d_ownerHash(owner.hash()), d_sectionHash(sectionName.hash()),
      d_renderControlProperty(controlPropertyName)
{
}
} // namespace CEGUI
