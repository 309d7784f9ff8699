#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/factory/WindowFactory.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// The window types the toolkit can create: factories by type name, aliases (a stack of
/// targets per alias name, the last pushed active, resolved through aliases of aliases) and
/// skin types ("Falagard mappings": a base type with a renderer, a look and a second look).
/// Failures are logged and answered with a neutral result. UI thread only.
class WindowFactoryManager : public Singleton<WindowFactoryManager>
{
public:
    /// A skin type: windows of `d_windowType` are made by the factory of `d_baseType`, then get
    /// the renderer `d_rendererType`, the look `d_lookName` and the second look
    /// `d_secondLookName`.
    struct FalagardWindowMapping
    {
        String d_windowType;
        String d_lookName;
        String d_baseType;
        String d_rendererType;
        String d_secondLookName;
    };

    /// The targets an alias name was given, the last one active.
    class AliasTargetStack
    {
    public:
        /// The active target ("" when the stack is empty).
        const String& getActiveTarget() const;
        size_t getStackedTargetCount() const { return d_targetStack.size(); }

    private:
        friend class WindowFactoryManager;
        std::vector<String> d_targetStack;
    };

    WindowFactoryManager();
    ~WindowFactoryManager();

    /// Adds `factory` (not owned) under its type name; a null factory or a taken type name is
    /// logged and nothing is added.
    void addFactory(WindowFactory* factory);
    /// Makes a `TplWindowFactory<T>`, owned by the manager until it is destroyed, and adds it
    /// (a taken type name keeps the earlier factory; the new one is still kept).
    template <typename T> void addFactory()
    {
        d_ownedFactories.push_back(std::make_unique<TplWindowFactory<T>>());
        addFactory(d_ownedFactories.back().get());
    }
    /// Removes the factory of `name`; an owned factory is freed.
    void removeFactory(const String& name);
    void removeFactory(WindowFactory* factory);
    void removeAllFactories();
    /// True when a factory (not an alias or a mapping) is registered under `name`.
    bool isFactoryPresent(const String& name) const;
    /// The type names of the factories this manager owns, in the order they were added.
    std::vector<String> getOwnedFactoryNames() const;
    /// The factory that makes windows of `type`: the type with its aliases resolved, a factory
    /// of that name, else the factory of a mapping's base type (mappings of mappings resolved).
    /// Null, logged, when none.
    WindowFactory* getFactory(const String& type) const;

    /// Pushes `targetType` onto the targets of `aliasName`.
    void addWindowTypeAlias(const String& aliasName, const String& targetType);
    /// Removes `targetType` from the targets of `aliasName` (the one below becomes active); the
    /// alias goes with its last target.
    void removeWindowTypeAlias(const String& aliasName, const String& targetType);
    void removeAllWindowTypeAliases();
    /// The alias stack of `aliasName`, or null.
    const AliasTargetStack* getAliasTargets(const String& aliasName) const;
    /// `type` with its aliases resolved; `type` itself when it is no alias.
    String getDereferencedAliasType(const String& type) const;

    /// Adds or replaces the mapping of `newType`.
    void addFalagardWindowMapping(const String& newType, const String& targetType,
                                  const String& lookName, const String& renderer,
                                  const String& secondLookName = String());
    void removeFalagardWindowMapping(const String& type);
    void removeAllFalagardWindowMappings();
    /// True when `type`, its aliases resolved, is a mapped type.
    bool isFalagardMappedType(const String& type) const;
    /// The mapping of `type` (aliases resolved); null, logged, when it is no mapped type.
    const FalagardWindowMapping* getFalagardMappingForType(const String& type) const;
    /// The mapping stored under exactly `type` (no alias resolved), or null; logs nothing.
    const FalagardWindowMapping* findFalagardWindowMapping(const String& type) const;

private:
    /// `type` resolved through the aliases; false when the aliases form a loop.
    bool resolveAlias(const String& type, String& resolved) const;
    /// Every change of a registry calls this: the answers kept are for the registries before.
    void registriesChanged() { ++d_edits; }

    /// An answer for the type asked for last (a layout asks for the same type window after
    /// window), kept while no registry changed since.
    template <typename T> struct KeptAnswer
    {
        bool holds(const String& asked, uint64_t edits) const
        {
            // Compared code point by code point: a type met for the first time is not hashed.
            return valid && d_edits == edits && type.length() == asked.length() &&
                   (type.sharesRepWith(asked) ||
                    std::equal(type.ptr(), type.ptr() + type.length(), asked.ptr()));
        }
        String type;
        uint64_t d_edits = 0;
        T value{};
        bool valid = false;
    };

    std::map<String, WindowFactory*, String::FastLessCompare> d_factoryRegistry;
    std::map<String, AliasTargetStack, String::FastLessCompare> d_aliasRegistry;
    std::map<String, FalagardWindowMapping, String::FastLessCompare> d_falagardRegistry;
    /// Factories the manager made; freed with it, also those whose type name was taken.
    std::vector<std::unique_ptr<WindowFactory>> d_ownedFactories;
    /// Counts the changes of the three registries.
    uint64_t d_edits = 0;
    mutable KeptAnswer<WindowFactory*> d_lastFactory;
    mutable KeptAnswer<bool> d_lastMapped;
};
} // namespace CEGUI
