/*
 * Turns a container kind number into a new container object or into the class name scripts know it
 * by. The name table is indexed by the enum value and the factory switches on the same values, so
 * both must stay in step with SScriptContainerType. The destructor looks up its own kind in that
 * table to drop the script handle of the dying object.
 */
#include "engine/script/SScriptContainer.h"

#include "engine/script/SBinaryVector.h"
#include "engine/script/SScriptNumberList.h"
#include "engine/script/SScriptNumberMap.h"
#include "engine/script/SScriptNumberVector.h"
#include "engine/script/SScriptObjectList.h"
#include "engine/script/SScriptObjectNumberMap.h"
#include "engine/script/SScriptObjectStrMap.h"
#include "engine/script/SScriptObjectVector.h"
#include "engine/script/SScriptStringList.h"
#include "engine/script/SToluaHandles.h"

namespace
{
// The bound class of each kind.
const char* const BOUND_NAMES[ssc_cnt] = {nullptr,
                                          "SScriptObjectIntMap",
                                          "SScriptObjectUIntMap",
                                          "SScriptObjectStrMap",
                                          "SScriptObjectVector",
                                          "SScriptObjectList",
                                          "SScriptIntList",
                                          "SScriptUIntList",
                                          "SScriptStringList",
                                          "SScriptIntVector",
                                          "SScriptUIntVector",
                                          "SScriptUIntIntMap",
                                          "SBinaryVector"};
} // namespace

// Runs after the derived part is gone, when a virtual call would no longer reach the derived
// class, so the kind comes from the stored m_type.
SScriptContainer::~SScriptContainer()
{
    // Containers go with the object whose slot holds them, or when a script empties the slot or
    // lets its own container go: a handle a script kept must not reach freed memory, nor the
    // container made next at this address.
    if (const char* name = SScriptContainerBoundName(m_type))
        SToluaForgetOnThread(this, name);
}

const char* SScriptContainerBoundName(int32_t type)
{
    // Both bounds keep the signed index inside the table: 12 gives "SBinaryVector", while -1 and
    // 13 give null instead of reading outside it.
    return type > ssc_null && type < ssc_cnt ? BOUND_NAMES[type] : nullptr;
}

SScriptContainer* SCreateScriptContainer(int32_t type)
{
    // Plain new uses the counted allocation of SScriptCounted, which reports refusal with
    // std::bad_alloc, so a null result means an unknown kind, not lack of memory.
    switch (type)
    {
    case ssc_iobjmap:
        return new SScriptObjectIntMap();
    case ssc_uobjmap:
        return new SScriptObjectUIntMap();
    case ssc_sobjmap:
        return new SScriptObjectStrMap();
    case ssc_objvector:
        return new SScriptObjectVector();
    case ssc_objlist:
        return new SScriptObjectList();
    case ssc_ilist:
        return new SScriptIntList();
    case ssc_ulist:
        return new SScriptUIntList();
    case ssc_slist:
        return new SScriptStringList();
    case ssc_ivector:
        return new SScriptIntVector();
    case ssc_uvector:
        return new SScriptUIntVector();
    case ssc_uimap:
        return new SScriptUIntIntMap();
    case ssc_binvector:
        return new SBinaryVector();
    // Takes ssc_null, ssc_cnt and numbers outside the enum. A kind added to the enum without a
    // case here also ends up as null.
    default:
        return nullptr;
    }
}
