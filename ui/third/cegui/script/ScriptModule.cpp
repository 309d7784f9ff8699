#include "ui/third/cegui/script/ScriptModule.h"

#include "ui/third/cegui/base/String.h"

#include <algorithm>
#include <mutex>
#include <thread>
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

// Every module that exists, in the order they were made, with the thread that made it (the
// thread of its UI and of its script states), guarded by its mutex.
struct ModuleEntry
{
    ScriptModule* module;
    std::thread::id thread;
};

std::mutex& modulesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ModuleEntry>& allModules()
{
    static std::vector<ModuleEntry> modules;
    return modules;
}

std::vector<ScriptModule*> modulesHere()
{
    // The modules of this thread only: a UI and its script states live on one thread, and
    // the states of another are never touched from here.
    std::vector<ScriptModule*> here;
    std::lock_guard<std::mutex> lock(modulesMutex());
    for (const ModuleEntry& entry : allModules())
        if (entry.thread == std::this_thread::get_id())
            here.push_back(entry.module);
    return here;
}
} // namespace

ScriptModule::ScriptModule()
{
    std::lock_guard<std::mutex> lock(modulesMutex());
    allModules().push_back({this, std::this_thread::get_id()});
}

ScriptModule::~ScriptModule()
{
    if (currentModule() == this)
        currentModule() = nullptr;
    std::lock_guard<std::mutex> lock(modulesMutex());
    std::vector<ModuleEntry>& modules = allModules();
    modules.erase(std::remove_if(modules.begin(), modules.end(),
                                 [this](const ModuleEntry& entry) { return entry.module == this; }),
                  modules.end());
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
    for (ScriptModule* module : modulesHere())
        module->forgetObject(object, typeName, name);
}

void ScriptModule::notifyObjectDestroyed(const void* object, const char* typeName,
                                         const String& name)
{
    if (object == nullptr)
        return;
    // The name's UTF-8 text is made only when a module hears of the object.
    const std::vector<ScriptModule*> here = modulesHere();
    if (here.empty())
        return;
    const char* text = name.c_str();
    for (ScriptModule* module : here)
        module->forgetObject(object, typeName, text);
}
} // namespace CEGUI
