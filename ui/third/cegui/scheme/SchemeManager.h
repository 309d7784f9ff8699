#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/resource/NamedXMLResourceManager.h"
#include "ui/third/cegui/scheme/Scheme.h"
#include "ui/third/cegui/scheme/Scheme_xmlHandler.h"

namespace CEGUI
{
/// The schemes, kept by the hash of their names; a scheme newly added loads its resources, and
/// the schemes left at shutdown unload theirs. UI thread only.
class SchemeManager : public Singleton<SchemeManager>,
                      public NamedXMLResourceManager<Scheme, Scheme_xmlHandler>
{
public:
    SchemeManager();
    ~SchemeManager() override;

protected:
    void doPostObjectAdditionAction(Scheme& scheme) override;
};
} // namespace CEGUI
