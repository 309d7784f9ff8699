#pragma once

class ILogicGraphic;
class IClientCoreServices;
class ILoginServices;
class IRepresentUnitServices;
class IRepresentCameraServices;
class IRepresentScenceServices;
class INpcServices;
class INpcSkillUseServices;
class INpcAIServices;
class INpcRepresentServices;
class INpcHeadServices;
class INpcTaskServices;
class INpcPartFactory;
class IMapCombatFactory;
class INpcSetMsgs;
class INpcSkillListServices;
class INpcStatusListServices;
class IMissleServices;
class IPlayerServices;
class IPlayerCtrServices;
class ITeamServices;
class IMovieSceneServices;
class IMovieDialogServices;
class IMovieWorld;

/// The services the game logic reaches across its layers: the one place their pointers live.
/// The composition root fills it (the engine side, the core, the NPC pool, each module once its
/// Init succeeded) and clears each entry when its owner goes; each service's getter reads its
/// entry here. Null while a service is not there. None is owned. Logic thread only.
class SLogicEnv
{
public:
    /// The process's one environment.
    static SLogicEnv& Get();

    /// The logic's graphics calls over the host's facade.
    ILogicGraphic* logicGraphic = nullptr;
    /// The client core's own services.
    IClientCoreServices* clientCoreServices = nullptr;
    /// What the login module asks of the game around it.
    ILoginServices* loginServices = nullptr;
    /// The representation layer: units, camera, scene.
    IRepresentUnitServices* representUnitServices = nullptr;
    IRepresentCameraServices* representCameraServices = nullptr;
    IRepresentScenceServices* representScenceServices = nullptr;
    /// The NPC pool's services.
    INpcServices* npcServices = nullptr;
    INpcSkillUseServices* npcSkillUseServices = nullptr;
    INpcAIServices* npcAIServices = nullptr;
    INpcRepresentServices* npcRepresentServices = nullptr;
    INpcHeadServices* npcHeadServices = nullptr;
    INpcTaskServices* npcTaskServices = nullptr;
    /// Makes the NPC records' parts of the higher layers; there before the NPC pool is made.
    INpcPartFactory* npcPartFactory = nullptr;
    /// Makes the maps' combat managers; there before the map pool is made.
    IMapCombatFactory* mapCombatFactory = nullptr;
    /// Handles the NPC set's server messages; installed with the NPC records' parts.
    INpcSetMsgs* npcSetMsgs = nullptr;
    /// The modules' services.
    INpcSkillListServices* npcSkillListServices = nullptr;
    INpcStatusListServices* npcStatusListServices = nullptr;
    IMissleServices* missleServices = nullptr;
    IPlayerServices* playerServices = nullptr;
    IPlayerCtrServices* playerCtrServices = nullptr;
    ITeamServices* teamServices = nullptr;
    IMovieSceneServices* movieSceneServices = nullptr;
    IMovieDialogServices* movieDialogServices = nullptr;
    /// The world the cut-scene module reaches; there before the modules start.
    IMovieWorld* movieWorld = nullptr;
};
