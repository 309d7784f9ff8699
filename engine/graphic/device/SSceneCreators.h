#pragma once

#include "engine/base/core/ITolvek.h"

class INavigation;
class IOctreeSceneManager;
class SGraphicObject;
struct SSceneHost;

/// The creators of the scene module's objects that the graphics facade makes
/// without the class registry: a view's camera and the singletons of its
/// initialisation, and the one scene function the facade calls when the
/// scene's objects go. The scene module installs them at start-up; a missing
/// creator leaves the object absent. Each creator returns a new object holding
/// one reference for the caller, or null; those given `host` work with the facade's parts
/// (borrowed, outliving the object).
struct SSceneCreators
{
    /// A view's camera (`SCamera`, an object that implements ICamera).
    SGraphicObject* (*CreateCamera)() = nullptr;
    /// The bitmap-font glyph table (`SFontGlyphTable`).
    ITolvek* (*CreateFontGlyphTable)(const SSceneHost* host) = nullptr;
    /// The static-mesh tree (`SStaticMeshTree`).
    ITolvek* (*CreateStaticMeshTree)(const SSceneHost* host) = nullptr;
    /// The image-unit manager (`SImageUnit`).
    ITolvek* (*CreateImageUnit)(const SSceneHost* host) = nullptr;
    /// The placeholder-point list of on-demand loading.
    ITolvek* (*CreateCasualDrawList)() = nullptr;
    /// The navigation registered under `path` ("Map/<name>.Nav"), made empty when new, with one
    /// more reference for the caller.
    INavigation* (*LoadNavigation)(const char* path) = nullptr;
    /// A new empty scene of a map slot (`SOctreeSceneManager`), owned by the caller, whose nodes
    /// work with the facade's parts `host` (borrowed).
    IOctreeSceneManager* (*CreateSceneManager)(const SSceneHost* host) = nullptr;
    /// The outline pass of selected characters (`SMeshEdgeMateiral`, an IMeshEdgePass).
    ITolvek* (*CreateEdgePass)(const SSceneHost* host) = nullptr;
    /// Frees what every terrain shares for drawing (`STerrain::ReleaseSharedDrawState`); the
    /// next terrain drawn makes it again. Called on the render thread between frames.
    void (*ReleaseTerrainDrawState)() = nullptr;
};

/// Installs the creators (null: none); at start-up, before the facade is made.
void SSetSceneCreators(const SSceneCreators* creators);
/// A copy of the installed creators.
SSceneCreators SGetSceneCreators();
