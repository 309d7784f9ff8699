#include "ui/third/cegui/layout/WindowDataManager.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/layout/LayoutData_xmlHandler.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLParser.h"

namespace CEGUI
{
WindowDataManager::WindowDataManager() : Singleton<WindowDataManager>(this)
{
}

WindowDataManager::~WindowDataManager()
{
    // The points go with the manager, each forgetting itself.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::WindowDataManager");
}

PointInfo* WindowDataManager::loadWindowLayout(const String& filename)
{
    if (filename.empty())
        return nullptr;
    if (PointInfo* cached = getWindowData(filename))
        return cached;
    System* system = System::getSingletonPtr();
    if (!system || !system->getXMLParser())
        return nullptr;
    LayoutData_xmlHandler handler;
    {
        // Lengths and effect scales are multiplied by the System scale while the file is read,
        // and never outside the read.
        const LoadScaleScope scaleScope(&system->getSystemScaleValue());
        try
        {
            system->getXMLParser()->parseXMLFile(
                handler, filename, String(),
                DefaultResourceGroups::resolve(DefaultResourceGroups::WindowManager, String()));
        }
        catch (const Exception& e)
        {
            // A file that cannot be read or parsed yields no tree.
            logThroughRoute(e.getMessage());
            return nullptr;
        }
        catch (...)
        {
            return nullptr;
        }
    }
    std::unique_ptr<PointInfo> root = handler.takeRoot();
    if (!root)
        return nullptr;
    PointInfo* result = root.get();
    d_data[filename] = std::move(root);
    return result;
}

PointInfo* WindowDataManager::getWindowData(const String& filename) const
{
    const auto found = d_data.find(filename);
    return found != d_data.end() ? found->second.get() : nullptr;
}
} // namespace CEGUI
