#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IClientLogicModule;
class IGraphic;
class SClientCore;

/// The composition root's one place where the services of the game logic, the representation
/// layer and the cut-scenes are installed into the logic's environment (SLogicEnv) and removed.
/// Lower layers only declare the seams and read them through their getters; nothing else in the
/// product fills the environment:
/// - the engine side, from the client interface's Init, before the core exists: the logic's
///   graphics calls over the host's facade, the representation units', camera's and scene's
///   services;
/// - the core's own services, when the core is made;
/// - the factory of the NPC records' parts, before the NPC pool is made;
/// - the NPC pool's services, once the pool exists;
/// - each module's services, right after that module's Init succeeded, and removed after its
///   UnInit (the module container calls these).
/// A module whose Init failed serves nothing: its entry stays empty. The core's start fails
/// while any entry but the logic's graphics calls is empty (LogMissingRequired). Logic thread
/// only.
class SClientServices
{
public:
    /// Installs the logic's graphics calls over `graphic` (none when null; the facade is the
    /// host's and outlives the logic) and the representation layer's services.
    static void InstallEngineSide(IGraphic* graphic);
    /// Registers the representation units' node callback with the facade (when there is one).
    static void InstallNodeCallback();
    /// Removes what InstallEngineSide and InstallNodeCallback installed.
    static void UninstallEngineSide();

    /// Installs the core's services, the login services it holds and the login scene's screens.
    static void InstallCoreServices(SClientCore* core);
    /// Removes them when they are the core's.
    static void UninstallCoreServices(SClientCore* core);

    /// Installs the factory of the NPC records' higher-layer parts, which the NPC pool needs,
    /// and the handling of the NPC set's server messages.
    static void InstallNpcParts();
    /// Removes both; the NPC pool is gone.
    static void UninstallNpcParts();

    /// Installs the factory of the maps' combat managers; the map pool needs it.
    static void InstallMapCombat();
    /// Removes it; the map pool is gone.
    static void UninstallMapCombat();
    /// Installs the world the cut-scene module reaches.
    static void InstallMovieWorld();
    /// Removes it; the modules are gone.
    static void UninstallMovieWorld();

    /// Installs the services of the NPC pool (NPCs, skill use, AI, representation, head and
    /// task display, combat display, the combat-effect parts).
    static void InstallNpcPoolServices();
    /// Removes them; the NPC pool goes next.
    static void UninstallNpcPoolServices();
    /// Prepares the NPC records' combat-effect parts (the part factory makes them) and installs
    /// them; 0 with nothing installed when they cannot be made.
    static int32_t InstallNpcCombatEF();
    /// Drops what the combat-effect parts hold and removes them.
    static void UninstallNpcCombatEF();

    /// Installs what `module` serves, after its Init returned `initResult` (nothing for 0 or a
    /// module that serves nothing).
    static void InstallModuleServices(IClientLogicModule* module, int32_t initResult = 1);
    /// Removes what `module` serves when its services are installed.
    static void UninstallModuleServices(IClientLogicModule* module);

    /// The names of the services the environment does not hold, in the order of its entries;
    /// empty once the start installed all.
    static std::vector<std::string> FindMissing();
    /// Logs "Service not installed: <name>" for each service FindMissing names; their number.
    static int32_t LogMissing();
    /// True for a service the start may go without (its entry says so): the logic's graphics
    /// calls, which a host without a graphics facade does not have. False for an unknown name.
    static bool IsOptional(const std::string& name);
    /// LogMissing's lines; the number of the services named that are not optional (the start
    /// fails unless it is 0).
    static int32_t LogMissingRequired();
};
