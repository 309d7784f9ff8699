#include "client/logic/assembly/SClientServices.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/IClientCoreServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/movie/IMovieDialogServices.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/services/IMissleServices.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/INpcHeadServices.h"
#include "client/logic/services/INpcRepresentServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/INpcSkillListServices.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/services/INpcStatusListServices.h"
#include "client/logic/services/INpcTaskServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/ITeamServices.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"
#include "tests/client/logic/assembly/TStubGraphicFacade.h"

// Every service the logic, the representation layer and the cut-scenes reach, started as the
// host starts the client core. The table below is the test's own: a service the start no
// longer installs fails here by its name, whatever the product's own check says.
namespace
{
// True while the getter answers with the seam's do-nothing base class.
template <class Services> bool IsDefault(Services& installed)
{
    return typeid(installed) == typeid(Services);
}

struct SServiceCase
{
    const char* Name;
    std::function<bool()> Missing;
};

std::vector<SServiceCase> Services()
{
    return {
        {"LogicGraphic", [] { return SGetLogicGraphic() == nullptr; }},
        {"ClientCoreServices", [] { return IsDefault(SGetClientCoreServices()); }},
        {"LoginServices", [] { return SGetLoginServices() == nullptr; }},
        {"RepresentUnitServices", [] { return IsDefault(SGetRepresentUnitServices()); }},
        {"RepresentCameraServices", [] { return IsDefault(SGetRepresentCameraServices()); }},
        {"RepresentScenceServices", [] { return IsDefault(SGetRepresentScenceServices()); }},
        {"NpcServices", [] { return IsDefault(SGetNpcServices()); }},
        {"NpcSkillUseServices", [] { return IsDefault(SGetNpcSkillUseServices()); }},
        {"NpcAIServices", [] { return IsDefault(SGetNpcAIServices()); }},
        {"NpcRepresentServices", [] { return IsDefault(SGetNpcRepresentServices()); }},
        {"NpcHeadServices", [] { return IsDefault(SGetNpcHeadServices()); }},
        {"NpcTaskServices", [] { return IsDefault(SGetNpcTaskServices()); }},
        {"NpcCombatEFServices", [] { return SNpcCombatEFServices::Get().IsInstalled() == 0; }},
        {"NpcSkillListServices", [] { return IsDefault(SGetNpcSkillListServices()); }},
        {"NpcStatusListServices", [] { return IsDefault(SGetNpcStatusListServices()); }},
        {"MissleServices", [] { return IsDefault(SGetMissleServices()); }},
        {"PlayerServices", [] { return IsDefault(SGetPlayerServices()); }},
        {"PlayerCtrServices", [] { return IsDefault(SGetPlayerCtrServices()); }},
        {"TeamServices", [] { return IsDefault(SGetTeamServices()); }},
        {"MovieSceneServices", [] { return IsDefault(SGetMovieSceneServices()); }},
        {"MovieDialogServices", [] { return IsDefault(SGetMovieDialogServices()); }},
    };
}

class SClientServicesTest : public TClientCoreFixture
{
protected:
    // The host's start with a graphics facade: Init, then both stages.
    void StartWithGraphic()
    {
        ASSERT_EQ(MakeClient(0, TStubGraphicFacade()), 1) << Log();
        ASSERT_EQ(Stage(0), 1) << Log();
        ASSERT_EQ(Stage(1), 1) << Log();
    }
};

TEST_F(SClientServicesTest, TheStartInstallsEveryService)
{
    StartWithGraphic();
    for (const SServiceCase& service : Services())
        EXPECT_FALSE(service.Missing()) << service.Name << " answers with its default";
    EXPECT_TRUE(SClientServices::FindMissing().empty());
    EXPECT_EQ(Log().find("Service not installed"), std::string::npos) << Log();
}

TEST_F(SClientServicesTest, TheStartsOwnCheckNamesEachServiceThatIsTakenAway)
{
    StartWithGraphic();
    // Each service in turn answers with its default: the product's check names exactly it.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> takeAway = {
        {"LogicGraphic",
         [keep = SGetLogicGraphic()](bool away) { SSetLogicGraphic(away ? nullptr : keep); }},
        {"PlayerServices",
         [keep = &SGetPlayerServices()](bool away) { SSetPlayerServices(away ? nullptr : keep); }},
        {"NpcRepresentServices", [keep = &SGetNpcRepresentServices()](bool away)
         { SSetNpcRepresentServices(away ? nullptr : keep); }},
        {"RepresentUnitServices", [keep = &SGetRepresentUnitServices()](bool away)
         { SSetRepresentUnitServices(away ? nullptr : keep); }},
        {"MovieSceneServices", [keep = &SGetMovieSceneServices()](bool away)
         { SSetMovieSceneServices(away ? nullptr : keep); }},
        {"NpcCombatEFServices",
         [](bool away)
         {
             if (away)
                 SNpcCombatEFServices::Uninstall();
             else
                 SNpcCombatEFServices::Install();
         }},
    };
    for (const auto& service : takeAway)
    {
        service.second(true);
        EXPECT_EQ(SClientServices::FindMissing(), std::vector<std::string>{service.first});
        service.second(false);
    }
    EXPECT_TRUE(SClientServices::FindMissing().empty());
    EXPECT_EQ(SClientServices::LogMissing(), 0);
}

TEST_F(SClientServicesTest, WithoutAGraphicTheStartSaysSoAndNoSceneOpens)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    ASSERT_EQ(Stage(1), 1) << Log();
    EXPECT_TRUE(Logged("Service not installed: LogicGraphic")) << Log();
    EXPECT_EQ(SClientServices::FindMissing(), std::vector<std::string>{"LogicGraphic"});
    // Opening a scene is refused, and says why: it is not reported as done.
    EXPECT_EQ(SGetGRepresentScence()->OpenScene("sample"), 0);
    EXPECT_TRUE(Logged("Scene sample not opened: no graphics")) << Log();
    SGetGRepresentScence()->OpenSceneOnce("sample");
    EXPECT_EQ(SGetGRepresentScence()->IsSceneHeld("sample"), 0);
}
} // namespace
