#include "ui/third/cegui/script/ScriptModule.h"

#include <algorithm>
#include <vector>

namespace CEGUI
{
namespace
{
ScriptModule*& currentModule()
{
    static ScriptModule* module = nullptr;
    return module;
}

// Every module that exists, in the order they were made.
std::vector<ScriptModule*>& allModules()
{
    static std::vector<ScriptModule*> modules;
    return modules;
}
} // namespace

ScriptModule::ScriptModule()
{
    allModules().push_back(this);
}

ScriptModule::~ScriptModule()
{
    if (currentModule() == this)
        currentModule() = nullptr;
    std::vector<ScriptModule*>& modules = allModules();
    modules.erase(std::remove(modules.begin(), modules.end(), this), modules.end());
}

ScriptModule* ScriptModule::getCurrent()
{
    return currentModule();
}

void ScriptModule::setCurrent(ScriptModule* module)
{
    currentModule() = module;
}

void ScriptModule::notifyObjectDestroyed(const void* object, const char* typeName, const char* name)
{
    if (object == nullptr)
        return;
    // By index: a module is not made or destroyed while it forgets, but nothing here relies
    // on it.
    const std::vector<ScriptModule*>& modules = allModules();
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i]->forgetObject(object, typeName, name);
}
} // namespace CEGUI
