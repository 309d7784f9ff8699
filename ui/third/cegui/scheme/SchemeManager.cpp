#include "ui/third/cegui/scheme/SchemeManager.h"

namespace CEGUI
{
SchemeManager::SchemeManager()
    : Singleton<SchemeManager>(this), NamedXMLResourceManager<Scheme, Scheme_xmlHandler>("Scheme")
{
}

SchemeManager::~SchemeManager()
{
    // The schemes unload while this class is whole.
    destroyAll();
}

void SchemeManager::doPostObjectAdditionAction(Scheme& scheme)
{
    scheme.loadResources();
}
} // namespace CEGUI
