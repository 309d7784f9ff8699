#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
/// The default resource group of each kind of toolkit resource, empty at start. A loader uses
/// its kind's group when the caller gives none; the classes of each kind forward their
/// `setDefaultResourceGroup`/`getDefaultResourceGroup` here. UI thread only.
class DefaultResourceGroups
{
public:
    enum Kind
    {
        Imageset,
        Font,
        Scheme,
        WidgetLookManager,
        WindowManager,
        ScriptModule,
        KindCount
    };

    static const String& get(Kind kind);
    static void set(Kind kind, const String& resourceGroup);
    /// `resourceGroup` when given, else the kind's default group.
    static const String& resolve(Kind kind, const String& resourceGroup);

private:
    static String& slot(Kind kind);
};
} // namespace CEGUI
