#include "tests/engine/scene/TSceneEffect.h"

SObject* TSceneEffect::CreateInstance()
{
    switch (s_make)
    {
    case TMake::Effect:
        return new TSceneEffect();
    case TMake::NotAnEffect:
        return new SGraphicObject();
    case TMake::Nothing:
        break;
    }
    return nullptr;
}

// Registered under the name the scene creates effects by.
SCRuntime TSceneEffect::s_runtime = {"SEffect",
                                     sizeof(TSceneEffect),
                                     &TSceneEffect::CreateInstance,
                                     &SGraphicObject::s_runtime,
                                     nullptr,
                                     0,
                                     0};
static SClassRegistrar s_registrarTSceneEffect(&TSceneEffect::s_runtime);
