#pragma once

#include "ui/third/cegui/base/ChangeStamp.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/resource/ResourceProvider.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// What `create` does when the file's object has a name that is taken already. The values
/// come from scripts too: the fixed type makes any number a value `create` can refuse.
enum XMLResourceExistsAction : int
{
    /// Keep and return the existing object; the new one is deleted.
    XREA_RETURN,
    /// Destroy the existing object and keep the new one.
    XREA_REPLACE,
    /// Delete the new object and throw AlreadyExistsException.
    XREA_THROW
};

/// Objects of type T loaded from XML files, kept by name. Lookups go by the name's hash and the
/// name is verified on a hit, so two names of one hash stay apart.
///
/// `Handler(filename, resourceGroup)` parses the file (throwing on failure) and
/// `releaseObject()` hands over the object read (owned, new); the object's `getName()` is the
/// name it is kept by. UI thread only.
template <typename T, typename Handler> class NamedXMLResourceManager
{
public:
    /// Walks the objects in the manager's order; invalid after any change to the manager.
    class ObjectIterator
    {
    public:
        bool isAtEnd() const { return d_current == d_end; }
        void operator++() { ++d_current; }
        const String& getCurrentKey() const { return d_current->second->getName(); }
        T* getCurrentValue() const { return d_current->second; }

    private:
        friend class NamedXMLResourceManager;
        using Position = typename std::multimap<uint32, T*>::const_iterator;
        ObjectIterator(Position begin, Position end) : d_current(begin), d_end(end) {}
        Position d_current;
        Position d_end;
    };

    /// `resourceType` names the kind of object in messages ("Imageset", "Font", ...).
    explicit NamedXMLResourceManager(const String& resourceType) : d_resourceType(resourceType) {}
    virtual ~NamedXMLResourceManager() { destroyAll(); }
    NamedXMLResourceManager(const NamedXMLResourceManager&) = delete;
    NamedXMLResourceManager& operator=(const NamedXMLResourceManager&) = delete;

    /// Loads the object of `xmlFilename` and registers it, by `action` when its name is taken.
    /// Throws what the handler throws, AlreadyExistsException (XREA_THROW) or
    /// InvalidRequestException (an unknown action).
    T& create(const String& xmlFilename, const String& resourceGroup = String(),
              XMLResourceExistsAction action = XREA_RETURN)
    {
        Handler handler(xmlFilename, resourceGroup);
        std::unique_ptr<T> object(handler.releaseObject());
        if (!object)
            throw InvalidRequestException("NamedXMLResourceManager::create: the file '" +
                                          xmlFilename + "' gave no object of type '" +
                                          d_resourceType + "'.");
        const String name = object->getName();
        return doExistingObjectAction(name, std::move(object), action);
    }

    /// `create` for every file of `resourceGroup` matching `pattern`.
    void createAll(const String& pattern, const String& resourceGroup)
    {
        if (!d_resourceProvider)
            return;
        std::vector<String> names;
        d_resourceProvider->getResourceGroupFileNames(names, pattern, resourceGroup);
        for (const String& name : names)
            create(name, resourceGroup);
    }

    /// Destroys the object named `name`; nothing when there is none or `mayDestroy` keeps it.
    void destroy(const String& name)
    {
        const auto pos = find(name);
        if (pos == d_objects.end() || !mayDestroy(*pos->second))
            return;
        T* object = pos->second;
        d_objects.erase(pos);
        d_objectsChanged.bump();
        delete object;
    }
    /// Destroys `object` when the manager holds it.
    void destroy(const T& object) { destroy(object.getName()); }
    /// Destroys every object `mayDestroy` lets go (every one once the manager goes).
    void destroyAll()
    {
        for (auto pos = d_objects.begin(); pos != d_objects.end();)
        {
            if (!mayDestroy(*pos->second))
            {
                ++pos;
                continue;
            }
            T* object = pos->second;
            pos = d_objects.erase(pos);
            d_objectsChanged.bump();
            delete object;
        }
    }

    bool isDefined(const String& name) const { return find(name) != d_objects.end(); }
    /// The first object whose name has the hash `nameHash`, or null.
    T* findByHash(uint32 nameHash) const
    {
        const auto pos = d_objects.find(nameHash);
        return pos == d_objects.end() ? nullptr : pos->second;
    }
    /// The object named `name`; throws UnknownObjectException when there is none.
    T& get(const String& name) const
    {
        const auto pos = find(name);
        if (pos == d_objects.end())
            throw UnknownObjectException("NamedXMLResourceManager::get: No object of type '" +
                                         d_resourceType + "' named '" + name +
                                         "' is present in the collection.");
        return *pos->second;
    }
    ObjectIterator getIterator() const
    {
        return ObjectIterator(d_objects.begin(), d_objects.end());
    }
    size_t getCount() const { return d_objects.size(); }
    /// The objects by name hash (several under one hash when names collide).
    const std::multimap<uint32, T*>& getObjects() const { return d_objects; }
    /// Moves whenever an object comes or goes.
    const ChangeStamp& getChangeStamp() const { return d_objectsChanged; }

    /// The provider `createAll` lists files through (not owned; the UI system sets its own).
    void setResourceProvider(ResourceProvider* provider) { d_resourceProvider = provider; }

protected:
    /// Runs once a new object is registered under its name.
    virtual void doPostObjectAdditionAction(T& object) { (void)object; }
    /// Whether `destroy` and `destroyAll` may destroy `object` now; a manager whose objects
    /// are still used by others keeps those (and says why). The manager's own end destroys all.
    virtual bool mayDestroy(const T& object) const
    {
        (void)object;
        return true;
    }

    /// Registers `object` under `name` unless the name is taken; then `action` decides (see
    /// `create`).
    T& doExistingObjectAction(const String& name, std::unique_ptr<T> object,
                              XMLResourceExistsAction action)
    {
        const auto existing = find(name);
        if (existing != d_objects.end())
        {
            switch (action)
            {
            case XREA_RETURN:
                return *existing->second;
            case XREA_REPLACE:
                destroy(name);
                // Kept (still in use): the object there stays the one of that name.
                if (find(name) != d_objects.end())
                    return *find(name)->second;
                break;
            case XREA_THROW:
                throw AlreadyExistsException(
                    "NamedXMLResourceManager::create: An object of type '" + d_resourceType +
                    "' named '" + name + "' already exists in the collection.");
            default:
                throw InvalidRequestException(
                    "NamedXMLResourceManager::create: Invalid XMLResourceExistsAction was "
                    "specified.");
            }
        }
        T& added = *object;
        d_objects.emplace(name.hash(), object.release());
        d_objectsChanged.bump();
        doPostObjectAdditionAction(added);
        return added;
    }

private:
    using Registry = std::multimap<uint32, T*>;

    typename Registry::const_iterator find(const String& name) const
    {
        const auto range = d_objects.equal_range(name.hash());
        for (auto pos = range.first; pos != range.second; ++pos)
            if (pos->second->getName() == name)
                return pos;
        return d_objects.end();
    }

    String d_resourceType;
    Registry d_objects;
    ChangeStamp d_objectsChanged;
    ResourceProvider* d_resourceProvider = nullptr;
};
} // namespace CEGUI
