#pragma once

#include "ui/third/cegui/base/String.h"

#include <vector>

namespace CEGUI
{
class ImagesetManager;
class FontManager;

/// A UI skin read from a scheme file: the imagesets, fonts, look'n'feel files, sound-effect
/// files, renderer and window factory sets, type aliases and skin types ("Falagard mappings")
/// it names. `loadResources` loads them all in a fixed order whatever the file's order; a
/// failure in one of them is logged and the next one loaded. UI thread only.
class Scheme
{
public:
    /// A file to load, optionally under a required object name.
    struct LoadableUIElement
    {
        String name;
        String filename;
        String resourceGroup;
    };
    /// A set of factories by name; an empty list means every factory of the set.
    struct UIModule
    {
        String name;
        std::vector<String> factories;
    };
    struct AliasMapping
    {
        String aliasName;
        String targetName;
    };
    /// A skin type: its base type, renderer, look and second look.
    struct FalagardMapping
    {
        String windowName;
        String targetName;
        String rendererName;
        String lookName;
        String lookNameAfter;
    };

    explicit Scheme(const String& name);
    /// Unloads what `loadResources` loaded.
    ~Scheme();
    Scheme(const Scheme&) = delete;
    Scheme& operator=(const Scheme&) = delete;

    /// XML imagesets, image-file imagesets, fonts, look'n'feel files, sound-effect files,
    /// renderer factories, window factories, aliases, mappings, in that order.
    void loadResources();
    /// Destroys the imagesets and fonts and removes the factories, aliases and mappings the
    /// scheme names. Only after `loadResources`.
    void unloadResources();
    bool resourcesLoaded() const { return d_resourcesLoaded; }
    const String& getName() const { return d_name; }

    void loadXMLImagesets();
    void loadImageFileImagesets();
    void loadFonts();
    void loadLookNFeels();
    /// Every sound-effect file in file order.
    void loadSoundEffects();
    /// Every renderer set registers from the System's renderer module: the listed factories by
    /// name, or all of the module's when none is listed. No module is loaded from a file.
    void loadWindowRendererFactories();
    /// Every window factory is built in: a window set registers nothing.
    void loadWindowFactories();
    void loadFactoryAliases();
    void loadFalagardMappings();

    static const String& getDefaultResourceGroup();
    static void setDefaultResourceGroup(const String& resourceGroup);

private:
    friend class Scheme_xmlHandler;

    /// Loads `element` unless its name is defined already; a loaded object named otherwise
    /// than the element asks is destroyed and logged (`kind`: "Imageset", "Font").
    template <typename Manager>
    void loadNamedFile(Manager& manager, LoadableUIElement& element, const char* kind);
    void unloadXMLImagesets();
    void unloadFonts();
    void unloadWindowRendererFactories();
    void unloadFactoryAliases();
    void unloadFalagardMappings();

    String d_name;
    std::vector<LoadableUIElement> d_imagesets;
    std::vector<LoadableUIElement> d_imagesetsFromImages;
    std::vector<LoadableUIElement> d_fonts;
    std::vector<UIModule> d_widgetModules;
    std::vector<UIModule> d_windowRendererModules;
    std::vector<AliasMapping> d_aliasMappings;
    std::vector<LoadableUIElement> d_looknfeels;
    std::vector<FalagardMapping> d_falagardMappings;
    std::vector<LoadableUIElement> d_soundEffects;
    bool d_resourcesLoaded = false;
};
} // namespace CEGUI
