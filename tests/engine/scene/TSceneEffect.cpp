/*
 * Makes what s_make chooses: a recording effect, a plain graphic object or null.
 */
#include "tests/engine/scene/TSceneEffect.h"

SObject* TSceneEffect::Make()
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
