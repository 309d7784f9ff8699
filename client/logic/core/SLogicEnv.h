#pragma once

#include <vector>

#include "client/logic/core/SLogicEnvSlot.h"

class ILogicGraphic;
class IClientCoreServices;
class ILoginServices;
class ILoginScreens;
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
class SNpcCombatEFServices;
class INpcSkillListServices;
class INpcStatusListServices;
class IMissleServices;
class IPlayerServices;
class IPlayerCtrServices;
class ITeamServices;
class IMovieSceneServices;
class IMovieDialogServices;
class IMovieWorld;

/// The services the game logic reaches across its layers: the one place their pointers live,
/// and the one list of them. Each entry below is declared once and is by that in the table the
/// start check reads (GetEntries), in declaration order. The composition root fills the entries
/// (the engine side, the core, the NPC pool, each module once its Init succeeded) and clears
/// each when its owner goes; each service's getter reads its entry here. Null while a service
/// is not there. None is owned. Logic thread only.
class SLogicEnv
{
    friend class SLogicEnvEntry;

    // First: the entries below add themselves to it as they are made.
    std::vector<SLogicEnvEntry*> m_entries;

public:
    /// The process's one environment.
    static SLogicEnv& Get();

    SLogicEnv(const SLogicEnv&) = delete;
    SLogicEnv& operator=(const SLogicEnv&) = delete;

    /// Every entry, in declaration order (entries added later follow).
    const std::vector<SLogicEnvEntry*>& GetEntries() const { return m_entries; }

    /// The logic's graphics calls over the host's facade.
    SLogicEnvSlot<ILogicGraphic> logicGraphic{*this, "LogicGraphic",
                                              SLogicEnvEntry::SERVICE_OPTIONAL};
    /// The client core's own services.
    SLogicEnvSlot<IClientCoreServices> clientCoreServices{*this, "ClientCoreServices"};
    /// What the login module asks of the game around it.
    SLogicEnvSlot<ILoginServices> loginServices{*this, "LoginServices"};
    /// The login scene's screens the login module drives.
    SLogicEnvSlot<ILoginScreens> loginScreens{*this, "LoginScreens"};
    /// The representation layer: units, camera, scene.
    SLogicEnvSlot<IRepresentUnitServices> representUnitServices{*this, "RepresentUnitServices"};
    SLogicEnvSlot<IRepresentCameraServices> representCameraServices{*this,
                                                                    "RepresentCameraServices"};
    SLogicEnvSlot<IRepresentScenceServices> representScenceServices{*this,
                                                                    "RepresentScenceServices"};
    /// The NPC pool's services.
    SLogicEnvSlot<INpcServices> npcServices{*this, "NpcServices"};
    SLogicEnvSlot<INpcSkillUseServices> npcSkillUseServices{*this, "NpcSkillUseServices"};
    SLogicEnvSlot<INpcAIServices> npcAIServices{*this, "NpcAIServices"};
    SLogicEnvSlot<INpcRepresentServices> npcRepresentServices{*this, "NpcRepresentServices"};
    SLogicEnvSlot<INpcHeadServices> npcHeadServices{*this, "NpcHeadServices"};
    SLogicEnvSlot<INpcTaskServices> npcTaskServices{*this, "NpcTaskServices"};
    /// Makes the NPC records' parts of the higher layers; there before the NPC pool is made.
    SLogicEnvSlot<INpcPartFactory> npcPartFactory{*this, "NpcPartFactory"};
    /// Makes the maps' combat managers; there before the map pool is made.
    SLogicEnvSlot<IMapCombatFactory> mapCombatFactory{*this, "MapCombatFactory"};
    /// Handles the NPC set's server messages; installed with the NPC records' parts.
    SLogicEnvSlot<INpcSetMsgs> npcSetMsgs{*this, "NpcSetMsgs"};
    /// The NPC records' combat-effect parts and their held results; installed with the NPC
    /// pool's services once the part factory made the parts.
    SLogicEnvSlot<SNpcCombatEFServices> npcCombatEFServices{*this, "NpcCombatEFServices"};
    /// The modules' services.
    SLogicEnvSlot<INpcSkillListServices> npcSkillListServices{*this, "NpcSkillListServices"};
    SLogicEnvSlot<INpcStatusListServices> npcStatusListServices{*this, "NpcStatusListServices"};
    SLogicEnvSlot<IMissleServices> missleServices{*this, "MissleServices"};
    SLogicEnvSlot<IPlayerServices> playerServices{*this, "PlayerServices"};
    SLogicEnvSlot<IPlayerCtrServices> playerCtrServices{*this, "PlayerCtrServices"};
    SLogicEnvSlot<ITeamServices> teamServices{*this, "TeamServices"};
    SLogicEnvSlot<IMovieSceneServices> movieSceneServices{*this, "MovieSceneServices"};
    SLogicEnvSlot<IMovieDialogServices> movieDialogServices{*this, "MovieDialogServices"};
    /// The world the cut-scene module reaches; there before the modules start.
    SLogicEnvSlot<IMovieWorld> movieWorld{*this, "MovieWorld"};

private:
    SLogicEnv() = default;
};
