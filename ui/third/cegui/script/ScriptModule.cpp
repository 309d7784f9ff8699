#include "ui/third/cegui/script/ScriptModule.h"

namespace CEGUI
{
namespace
{
ScriptModule*& currentModule()
{
    static ScriptModule* module = nullptr;
    return module;
}
} // namespace

ScriptModule::~ScriptModule()
{
    if (currentModule() == this)
        currentModule() = nullptr;
}

ScriptModule* ScriptModule::getCurrent()
{
    return currentModule();
}

void ScriptModule::setCurrent(ScriptModule* module)
{
    currentModule() = module;
}
} // namespace CEGUI
