/*
 * Loads and unloads what a scheme lists by handing each entry to the singleton that manages its
 * kind of resource; a step whose singleton is absent does nothing. The lists must be filled before
 * loadResources runs. Imagesets, fonts, aliases and mappings that are already in place are not
 * loaded again. Unloading walks the same lists and works by the names in them, which is why
 * loading writes back names the scheme file left out.
 */
#include "ui/third/cegui/scheme/Scheme.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererModule.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
// Runs one resource's load; a failure is logged so that the scheme's next resource still
// loads.
template <typename Load> void loadGuarded(Load load)
{
    // Only Exception and types derived from it are caught; anything else passes on to the caller
    // of loadResources.
    try
    {
        load();
    }
    catch (const Exception& failure)
    {
        logThroughRoute(failure.getMessage());
    }
}

WindowRendererModule* systemRendererModule()
{
    // Null without a System, in which case both registering and unregistering renderer factories
    // are skipped.
    const System* system = System::getSingletonPtr();
    return system ? system->getWindowRendererModule() : nullptr;
}

// Compares the four values a mapping carries. The window name is not compared because the caller
// found the stored mapping by it.
bool sameMapping(const WindowFactoryManager::FalagardWindowMapping& stored,
                 const Scheme::FalagardMapping& wanted)
{
    return stored.d_baseType == wanted.targetName && stored.d_rendererType == wanted.rendererName &&
           stored.d_lookName == wanted.lookName && stored.d_secondLookName == wanted.lookNameAfter;
}
} // namespace

Scheme::Scheme(const String& name) : d_name(name)
{
}

Scheme::~Scheme()
{
    // A scheme dropped because its name was taken never loaded anything to unload.
    if (d_resourcesLoaded)
        unloadResources();
}

void Scheme::loadResources()
{
    loadXMLImagesets();
    loadImageFileImagesets();
    loadFonts();
    loadLookNFeels();
    loadSoundEffects();
    loadWindowRendererFactories();
    loadWindowFactories();
    loadFactoryAliases();
    loadFalagardMappings();
    // Set even when some files failed, since loadGuarded has already dealt with their exceptions.
    // The destructor unloads only when this is true.
    d_resourcesLoaded = true;
}

void Scheme::unloadResources()
{
    // Look'n'feel files and sound effects have no step here, so this class leaves what they
    // defined in place.
    unloadFonts();
    unloadXMLImagesets();
    unloadWindowRendererFactories();
    unloadFactoryAliases();
    unloadFalagardMappings();
    // Keeps the destructor from unloading a second time after an explicit call.
    d_resourcesLoaded = false;
}

// The element is taken by non-const reference because an empty name is replaced by the name of the
// object the file produced.
template <typename Manager>
void Scheme::loadNamedFile(Manager& manager, LoadableUIElement& element, const char* kind)
{
    // An object already defined under the wanted name counts as loaded, and the file is not read.
    if (!element.name.empty() && manager.isDefined(element.name))
        return;
    // The count shows whether create added an object. With 3 objects before, a file that asks for
    // "Big" but yields "Small" leads to 4 if "Small" is new, and it is destroyed; if the count is
    // still 3, "Small" was there earlier and stays.
    const size_t countBefore = manager.getCount();
    // A copy of the name, because the object may be destroyed below while the log line still needs
    // it.
    const String loadedName = manager.create(element.filename, element.resourceGroup).getName();
    if (element.name.empty())
    {
        // An unnamed element accepts any object; storing its name lets the unload step find it.
        element.name = loadedName;
        return;
    }
    if (loadedName == element.name)
        return;
    // Only an object this load made goes: one of that name loaded before stays in use.
    if (manager.getCount() > countBefore)
        manager.destroy(loadedName);
    logThroughRoute(String("Scheme::loadResources: The ") + kind + " created by file '" +
                    element.filename + "' is named '" + loadedName + "', not '" + element.name +
                    "' as required by Scheme '" + d_name + "'.");
}

void Scheme::loadXMLImagesets()
{
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets)
        return;
    for (LoadableUIElement& element : d_imagesets)
        loadGuarded([&] { loadNamedFile(*imagesets, element, "Imageset"); });
}

void Scheme::loadImageFileImagesets()
{
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets)
        return;
    for (LoadableUIElement& element : d_imagesetsFromImages)
    {
        // The file name stands in for a missing name, so an entry with only "icons.png" is
        // defined, looked up and later destroyed as "icons.png".
        if (element.name.empty())
            element.name = element.filename;
        if (!imagesets->isDefined(element.name))
            loadGuarded(
                [&] {
                    imagesets->createFromImageFile(element.name, element.filename,
                                                   element.resourceGroup);
                });
    }
}

void Scheme::loadFonts()
{
    FontManager* fonts = FontManager::getSingletonPtr();
    if (!fonts)
        return;
    for (LoadableUIElement& element : d_fonts)
        loadGuarded([&] { loadNamedFile(*fonts, element, "Font"); });
}

void Scheme::loadLookNFeels()
{
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    if (!looks)
        return;
    // The element's name plays no part here: there is no check for an earlier load, and each call
    // parses each listed file.
    for (const LoadableUIElement& element : d_looknfeels)
        loadGuarded(
            [&] { looks->parseLookNFeelSpecification(element.filename, element.resourceGroup); });
}

void Scheme::loadSoundEffects()
{
    SoundEffectManager* sounds = SoundEffectManager::getSingletonPtr();
    if (!sounds)
        return;
    for (const LoadableUIElement& element : d_soundEffects)
        loadGuarded([&] { sounds->parseSoundEffect(element.filename, element.resourceGroup); });
}

void Scheme::loadWindowRendererFactories()
{
    WindowRendererModule* module = systemRendererModule();
    if (!module)
        return;
    for (const UIModule& set : d_windowRendererModules)
    {
        // With an empty list the loop below has nothing to do, so a set registers either the whole
        // module or just its listed factories.
        if (set.factories.empty())
            module->registerAllFactories();
        for (const String& factory : set.factories)
            module->registerFactory(factory);
    }
}

void Scheme::loadWindowFactories()
{
    // Every window factory is built in and registered by the System: a window set names
    // nothing more to register.
}

void Scheme::loadFactoryAliases()
{
    WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr();
    if (!factories)
        return;
    for (const AliasMapping& alias : d_aliasMappings)
    {
        // A null result counts as an alias not yet known. An alias whose active target differs is
        // also added below.
        const WindowFactoryManager::AliasTargetStack* targets =
            factories->getAliasTargets(alias.aliasName);
        // The alias pointing at this target already is taken as this scheme's own.
        if (targets && targets->getActiveTarget() == alias.targetName)
            continue;
        factories->addWindowTypeAlias(alias.aliasName, alias.targetName);
    }
}

void Scheme::loadFalagardMappings()
{
    WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr();
    if (!factories)
        return;
    for (const FalagardMapping& mapping : d_falagardMappings)
    {
        const WindowFactoryManager::FalagardWindowMapping* stored =
            factories->findFalagardWindowMapping(mapping.windowName);
        // All four values must match for the mapping to be skipped; a different look alone is
        // enough to add it again.
        if (stored && sameMapping(*stored, mapping))
            continue;
        // The look comes before the renderer in this call, while FalagardMapping declares the
        // renderer first. All are strings, so the compiler would not notice a swap.
        factories->addFalagardWindowMapping(mapping.windowName, mapping.targetName,
                                            mapping.lookName, mapping.rendererName,
                                            mapping.lookNameAfter);
    }
}

void Scheme::unloadXMLImagesets()
{
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets)
        return;
    // Entries the file left unnamed can be found here because loading stored a name in them.
    for (const LoadableUIElement& element : d_imagesets)
        imagesets->destroy(element.name);
    for (const LoadableUIElement& element : d_imagesetsFromImages)
        imagesets->destroy(element.name);
}

void Scheme::unloadFonts()
{
    if (FontManager* fonts = FontManager::getSingletonPtr())
    {
        for (const LoadableUIElement& element : d_fonts)
            fonts->destroy(element.name);
    }
}

void Scheme::unloadWindowRendererFactories()
{
    WindowRendererModule* module = systemRendererModule();
    if (!module)
        return;
    for (const UIModule& set : d_windowRendererModules)
    {
        // Must mirror the empty-list test in loadWindowRendererFactories, so that a set removes
        // the same factories it registered.
        if (set.factories.empty())
            module->unregisterAllFactories();
        for (const String& factory : set.factories)
            module->unregisterFactory(factory);
    }
}

void Scheme::unloadFactoryAliases()
{
    if (WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr())
    {
        // Removal passes the target as well as the alias, whereas a mapping is removed by its
        // window name alone.
        for (const AliasMapping& alias : d_aliasMappings)
            factories->removeWindowTypeAlias(alias.aliasName, alias.targetName);
    }
}

void Scheme::unloadFalagardMappings()
{
    if (WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr())
    {
        for (const FalagardMapping& mapping : d_falagardMappings)
            factories->removeFalagardWindowMapping(mapping.windowName);
    }
}

const String& Scheme::getDefaultResourceGroup()
{
    // The group is held by DefaultResourceGroups rather than by a scheme, so it applies to all
    // schemes; Scheme_xmlHandler resolves its group through the same entry.
    return DefaultResourceGroups::get(DefaultResourceGroups::Scheme);
}

void Scheme::setDefaultResourceGroup(const String& resourceGroup)
{
    DefaultResourceGroups::set(DefaultResourceGroups::Scheme, resourceGroup);
}
} // namespace CEGUI
