#pragma once

#include <vector>

#include "engine/script/SScriptContainer.h"

class SScriptObject;

/// The base of the containers that hold script objects (the three maps, the
/// vector and the list).
class SScriptObjectContainer : public SScriptContainer
{
public:
    /// A new empty script object that belongs to nobody yet.
    static SScriptObject* Create();
    /// Create for a script of `L` (see SScriptContainer).
    static SScriptObject* Create(lua_State* L);
    /// Destroys `object` with everything it owns; nothing for null.
    static void Destroy(SScriptObject* object);
    /// Appends every object `container` holds to `held`, null elements
    /// included, in the container's order; nothing for the kinds that hold
    /// no objects.
    static void AppendHeld(const SScriptContainer* container, std::vector<SScriptObject*>& held);

protected:
    explicit SScriptObjectContainer(SScriptContainerType type) : SScriptContainer(type) {}
};
