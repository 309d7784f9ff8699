/*
 * Translates between the toolkit's signed effect handles and the effect centre's unsigned ids. No
 * effect state is kept here: non-negative handles are cast and forwarded to the centre, while
 * negative ones are answered on the spot as an effect that does not exist.
 */
#include "ui/gameui/render/SUIEffectManager.h"

#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/window/Window.h"

#include <cassert>

namespace CEGUI
{
// Runs while the constructor's base argument is evaluated, so the check happens before this
// object's Singleton base is built and still sees an earlier instance.
SUIEffectManager* SUIEffectManager::Unregistered(SUIEffectManager* self)
{
    assert(Singleton<SUIEffectManager>::getSingletonPtr() == nullptr &&
           "only one UI effect manager may exist");
    return self;
}

SUIEffectManager::SUIEffectManager() : Singleton<SUIEffectManager>(Unregistered(this))
{
}

int SUIEffectManager::createEffect(const char* name, bool flag, float x, float y, bool once)
{
    // An id too large for int turns negative in this cast, and the other methods then treat it as
    // no effect.
    return static_cast<int>(SUIEffectCenter::Instance().CreateWindowEffect(
        name != nullptr ? name : "", flag ? 1 : 0, once ? 1 : 0, x, y));
}

bool SUIEffectManager::removeEffect(int handle)
{
    return handle >= 0 && SUIEffectCenter::Instance().StopEffect(static_cast<uint32_t>(handle));
}

bool SUIEffectManager::isEffectGone(int handle) const
{
    return handle < 0 || !SUIEffectCenter::Instance().HasEffect(static_cast<uint32_t>(handle));
}

void SUIEffectManager::showEffect(int handle, bool visible)
{
    if (handle >= 0)
        SUIEffectCenter::Instance().Show(static_cast<uint32_t>(handle), visible);
}

void SUIEffectManager::setEffectScale(int handle, float scale)
{
    if (handle >= 0)
        SUIEffectCenter::Instance().SetExactScale(static_cast<uint32_t>(handle), scale);
}

void SUIEffectManager::attachEffect(int handle, bool /*flag*/, Window* window, float x, float y)
{
    if (handle < 0 || window == nullptr)
        return;
    // The geometry buffer takes the centre's own handle, not the toolkit's id.
    const int32_t engineHandle =
        SUIEffectCenter::Instance().GetHandle(static_cast<uint32_t>(handle));
    GeometryBuffer* buffer = window->getGeometryBuffer();
    if (buffer != nullptr)
        buffer->addUIEffect(engineHandle, x, y);
}
} // namespace CEGUI
