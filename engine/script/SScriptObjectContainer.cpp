/*
 * Makes, destroys and lists the script objects that object containers own. A created object has no
 * owner yet, so the caller must hand it to a container or to Destroy. AppendHeld reads a container
 * known only by its base type.
 */
#include "engine/script/SScriptObjectContainer.h"

#include "engine/script/SScriptGrowth.h"
#include "engine/script/SScriptObject.h"
#include "engine/script/SScriptObjectList.h"
#include "engine/script/SScriptObjectNumberMap.h"
#include "engine/script/SScriptObjectStrMap.h"
#include "engine/script/SScriptObjectVector.h"

SScriptObject* SScriptObjectContainer::Create()
{
    return new SScriptObject();
}

SScriptObject* SScriptObjectContainer::Create(lua_State* L)
{
    return SScriptGrowth::Run(L, [] { return Create(); });
}

void SScriptObjectContainer::Destroy(SScriptObject* object)
{
    delete object;
}

void SScriptObjectContainer::AppendHeld(const SScriptContainer* container,
                                        std::vector<SScriptObject*>& held)
{
    // The reported kind alone picks the static_cast, so it must match the container's real class.
    // Only pointers are copied: the container still owns the objects, and entries already in
    // `held` stay.
    switch (container->GetType())
    {
    case ssc_iobjmap:
        for (const auto& item : static_cast<const SScriptObjectIntMap*>(container)->GetItems())
        {
            // Only the object is taken from each key and object pair; the key is dropped.
            held.push_back(item.second);
        }
        break;
    case ssc_uobjmap:
        for (const auto& item : static_cast<const SScriptObjectUIntMap*>(container)->GetItems())
        {
            held.push_back(item.second);
        }
        break;
    case ssc_sobjmap:
        for (const auto& item : static_cast<const SScriptObjectStrMap*>(container)->GetItems())
        {
            held.push_back(item.second);
        }
        break;
    case ssc_objvector:
    {
        const SScriptObjectVector::Items& items =
            static_cast<const SScriptObjectVector*>(container)->GetItems();
        held.insert(held.end(), items.begin(), items.end());
        break;
    }
    case ssc_objlist:
    {
        const SScriptObjectList::Items& items =
            static_cast<const SScriptObjectList*>(container)->GetItems();
        held.insert(held.end(), items.begin(), items.end());
        break;
    }
    default:
        break;
    }
}
