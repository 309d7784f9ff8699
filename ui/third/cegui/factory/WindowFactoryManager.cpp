/*
 * Resolves a window type name to the factory that makes it, using three maps and one edit counter.
 * A lookup follows aliases to a final name, tries the factories, then a skin mapping, whose base
 * type starts the next round. Every change of a map raises the counter, so the answers kept by
 * `getFactory` and `isFalagardMappedType` stop matching. The registry holds plain pointers and a
 * separate list owns the factories made here, so an entry must leave the registry before its
 * factory is freed.
 */
#include "ui/third/cegui/factory/WindowFactoryManager.h"

#include "ui/third/cegui/base/LogRoute.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Gives `getActiveTarget` something to refer to when the stack is empty, since it returns a
// reference that must outlive the call.
const String& emptyString()
{
    static const String empty;
    return empty;
}
} // namespace

const String& WindowFactoryManager::AliasTargetStack::getActiveTarget() const
{
    return d_targetStack.empty() ? emptyString() : d_targetStack.back();
}

WindowFactoryManager::WindowFactoryManager() : Singleton<WindowFactoryManager>(this)
{
}

// Only factories the manager made are freed here; one added by pointer is just forgotten and stays
// with its owner.
WindowFactoryManager::~WindowFactoryManager()
{
    removeAllFalagardWindowMappings();
    removeAllWindowTypeAliases();
    removeAllFactories();
}

void WindowFactoryManager::addFactory(WindowFactory* factory)
{
    if (!factory)
    {
        logThroughRoute("WindowFactoryManager::addFactory - The provided WindowFactory pointer was "
                        "invalid.");
        return;
    }
    const String& type = factory->getTypeName();
    if (d_factoryRegistry.find(type) != d_factoryRegistry.end())
    {
        logThroughRoute(String("WindowFactoryManager::addFactory - A WindowFactory for type '") +
                        type + "' is already registered.");
        return;
    }
    // The map keeps the bare pointer, so a factory added from outside must live until it is
    // removed here.
    d_factoryRegistry[type] = factory;
    registriesChanged();
}

void WindowFactoryManager::removeFactory(const String& name)
{
    const auto pos = d_factoryRegistry.find(name);
    if (pos == d_factoryRegistry.end())
        return;
    // Read before the erase, which invalidates `pos`; the address is needed afterwards to find the
    // owning entry.
    const WindowFactory* factory = pos->second;
    d_factoryRegistry.erase(pos);
    registriesChanged();
    const auto owned = std::find_if(d_ownedFactories.begin(), d_ownedFactories.end(),
                                    [factory](const std::unique_ptr<WindowFactory>& entry)
                                    { return entry.get() == factory; });
    // The match is by address: a factory added by pointer has no entry here, and an owned one that
    // lost its type name to an earlier factory stays in the list.
    if (owned != d_ownedFactories.end())
        d_ownedFactories.erase(owned);
}

void WindowFactoryManager::removeFactory(WindowFactory* factory)
{
    if (factory)
        removeFactory(factory->getTypeName());
}

void WindowFactoryManager::removeAllFactories()
{
    // Emptied before the owned factories are freed, so the map never points to a freed one.
    d_factoryRegistry.clear();
    registriesChanged();
    d_ownedFactories.clear();
}

// Reads the owned list, not the registry: a factory added by pointer is missing, and a type added
// twice through the template appears twice.
std::vector<String> WindowFactoryManager::getOwnedFactoryNames() const
{
    std::vector<String> names;
    for (const auto& factory : d_ownedFactories)
        names.push_back(factory->getTypeName());
    return names;
}

bool WindowFactoryManager::isFactoryPresent(const String& name) const
{
    return d_factoryRegistry.find(name) != d_factoryRegistry.end();
}

bool WindowFactoryManager::resolveAlias(const String& type, String& resolved) const
{
    // Aliases come from scheme files: a chain longer than the number of aliases is a loop,
    // which must not recurse without end.
    resolved = type;
    // The bound is inclusive because the last step only confirms the end. With A to B and B to C,
    // steps 0 and 1 reach C and step 2 finds no alias for it. With A to B and B to A, all three
    // steps find an alias and the result is false, so `resolved` is then no usable answer.
    for (size_t step = 0; step <= d_aliasRegistry.size(); ++step)
    {
        const auto alias = d_aliasRegistry.find(resolved);
        if (alias == d_aliasRegistry.end())
            return true;
        resolved = alias->second.getActiveTarget();
    }
    return false;
}

// An alias loop also gives back the name asked for, so the caller can't tell it from a name that
// is no alias.
String WindowFactoryManager::getDereferencedAliasType(const String& type) const
{
    String resolved;
    return resolveAlias(type, resolved) ? resolved : type;
}

WindowFactory* WindowFactoryManager::getFactory(const String& type) const
{
    // The edit count must match as well as the name, or a factory removed since could be handed
    // out.
    if (d_lastFactory.holds(type, d_edits))
        return d_lastFactory.value;
    // A skin type may be based on another skin type; as with aliases, a chain longer than the
    // number of mappings is a loop.
    String current = type;
    // If "Skin/Button" maps to "Button", which has a factory, round 0 finds only the mapping and
    // moves to the base type, and round 1 finds the factory.
    for (size_t step = 0; step <= d_falagardRegistry.size(); ++step)
    {
        String resolved;
        if (!resolveAlias(current, resolved))
            break;
        // Tried before the mappings, so a factory wins over a mapping of the same name.
        const auto factory = d_factoryRegistry.find(resolved);
        if (factory != d_factoryRegistry.end())
        {
            // Kept under the name asked for, not the resolved one. Failures are not kept, so each
            // failed lookup searches and logs again.
            d_lastFactory = KeptAnswer<WindowFactory*>{type, d_edits, factory->second, true};
            return factory->second;
        }
        const auto mapping = d_falagardRegistry.find(resolved);
        if (mapping == d_falagardRegistry.end())
            break;
        // The base type may itself be an alias; the next round resolves it.
        current = mapping->second.d_baseType;
    }
    logThroughRoute(String("WindowFactoryManager::getFactory - A WindowFactory object, an alias, "
                           "or mapping for '") +
                    type + "' Window objects is not registered with the system.");
    return nullptr;
}

void WindowFactoryManager::addWindowTypeAlias(const String& aliasName, const String& targetType)
{
    d_aliasRegistry[aliasName].d_targetStack.push_back(targetType);
    registriesChanged();
}

void WindowFactoryManager::removeWindowTypeAlias(const String& aliasName, const String& targetType)
{
    const auto pos = d_aliasRegistry.find(aliasName);
    if (pos == d_aliasRegistry.end())
        return;
    std::vector<String>& stack = pos->second.d_targetStack;
    // The search starts at the oldest target: with X, Y, X, removing X leaves Y, X, and X stays
    // active.
    const auto target = std::find(stack.begin(), stack.end(), targetType);
    if (target != stack.end())
        stack.erase(target);
    registriesChanged();
    // A name left with an empty stack would still count as an alias and resolve to an empty name
    // instead of itself.
    if (stack.empty())
        d_aliasRegistry.erase(pos);
}

void WindowFactoryManager::removeAllWindowTypeAliases()
{
    d_aliasRegistry.clear();
    registriesChanged();
}

// The pointer leads into the map; it survives changes to other aliases but not the removal of this
// one.
const WindowFactoryManager::AliasTargetStack*
WindowFactoryManager::getAliasTargets(const String& aliasName) const
{
    const auto pos = d_aliasRegistry.find(aliasName);
    return pos == d_aliasRegistry.end() ? nullptr : &pos->second;
}

void WindowFactoryManager::addFalagardWindowMapping(const String& newType, const String& targetType,
                                                    const String& lookName, const String& renderer,
                                                    const String& secondLookName)
{
    // An existing entry is reused and all its fields are overwritten, so leaving out the second
    // look clears an earlier one.
    FalagardWindowMapping& mapping = d_falagardRegistry[newType];
    mapping.d_windowType = newType;
    mapping.d_baseType = targetType;
    mapping.d_lookName = lookName;
    mapping.d_rendererType = renderer;
    mapping.d_secondLookName = secondLookName;
    registriesChanged();
}

void WindowFactoryManager::removeFalagardWindowMapping(const String& type)
{
    d_falagardRegistry.erase(type);
    registriesChanged();
}

void WindowFactoryManager::removeAllFalagardWindowMappings()
{
    d_falagardRegistry.clear();
    registriesChanged();
}

bool WindowFactoryManager::isFalagardMappedType(const String& type) const
{
    if (d_lastMapped.holds(type, d_edits))
        return d_lastMapped.value;
    String resolved;
    const bool mapped = resolveAlias(type, resolved) &&
                        d_falagardRegistry.find(resolved) != d_falagardRegistry.end();
    // A negative answer is kept too, as there is no log message to repeat; an alias loop counts as
    // not mapped.
    d_lastMapped = KeptAnswer<bool>{type, d_edits, mapped, true};
    return mapped;
}

const WindowFactoryManager::FalagardWindowMapping*
WindowFactoryManager::findFalagardWindowMapping(const String& type) const
{
    const auto pos = d_falagardRegistry.find(type);
    return pos == d_falagardRegistry.end() ? nullptr : &pos->second;
}

// Stops at the first mapping found and does not follow its base type, even when that is mapped as
// well.
const WindowFactoryManager::FalagardWindowMapping*
WindowFactoryManager::getFalagardMappingForType(const String& type) const
{
    String resolved;
    if (resolveAlias(type, resolved))
    {
        const auto pos = d_falagardRegistry.find(resolved);
        if (pos != d_falagardRegistry.end())
            return &pos->second;
    }
    logThroughRoute(String("WindowFactoryManager::getFalagardMappingForType - Window factory "
                           "type '") +
                    type + "' is not a falagard mapped type (or an alias for one).");
    return nullptr;
}
} // namespace CEGUI
