#include "client/logic/assembly/SClientServices.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"
#include "tests/client/logic/assembly/TStubGraphicFacade.h"

// Every service the logic, the representation layer and the cut-scenes reach, started as the
// host starts the client core. The table below is the test's own: a service the start no
// longer installs fails here by its name, whatever the product's own check says.
namespace
{
struct SServiceCase
{
    const char* Name;
    /// True while the environment does not hold the service.
    std::function<bool()> Missing;
    /// Takes the service away (true) or puts back what was taken (false).
    std::function<void(bool)> TakeAway;
};

template <class Services> SServiceCase Entry(const char* name, Services* SLogicEnv::*field)
{
    auto kept = std::make_shared<Services*>(nullptr);
    return {name, [field] { return SLogicEnv::Get().*field == nullptr; },
            [field, kept](bool away)
            {
                SLogicEnv& env = SLogicEnv::Get();
                if (away)
                    *kept = std::exchange(env.*field, nullptr);
                else
                    env.*field = *kept;
            }};
}

std::vector<SServiceCase> Services()
{
    return {
        Entry("LogicGraphic", &SLogicEnv::logicGraphic),
        Entry("ClientCoreServices", &SLogicEnv::clientCoreServices),
        Entry("LoginServices", &SLogicEnv::loginServices),
        Entry("RepresentUnitServices", &SLogicEnv::representUnitServices),
        Entry("RepresentCameraServices", &SLogicEnv::representCameraServices),
        Entry("RepresentScenceServices", &SLogicEnv::representScenceServices),
        Entry("NpcServices", &SLogicEnv::npcServices),
        Entry("NpcSkillUseServices", &SLogicEnv::npcSkillUseServices),
        Entry("NpcAIServices", &SLogicEnv::npcAIServices),
        Entry("NpcRepresentServices", &SLogicEnv::npcRepresentServices),
        Entry("NpcHeadServices", &SLogicEnv::npcHeadServices),
        Entry("NpcTaskServices", &SLogicEnv::npcTaskServices),
        {"NpcCombatEFServices", [] { return SNpcCombatEFServices::Get().IsInstalled() == 0; },
         [](bool away)
         {
             if (away)
                 SNpcCombatEFServices::Uninstall();
             else
                 SNpcCombatEFServices::Install();
         }},
        Entry("NpcSkillListServices", &SLogicEnv::npcSkillListServices),
        Entry("NpcStatusListServices", &SLogicEnv::npcStatusListServices),
        Entry("MissleServices", &SLogicEnv::missleServices),
        Entry("PlayerServices", &SLogicEnv::playerServices),
        Entry("PlayerCtrServices", &SLogicEnv::playerCtrServices),
        Entry("TeamServices", &SLogicEnv::teamServices),
        Entry("MovieSceneServices", &SLogicEnv::movieSceneServices),
        Entry("MovieDialogServices", &SLogicEnv::movieDialogServices),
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
        EXPECT_FALSE(service.Missing()) << service.Name << " is not installed";
    EXPECT_TRUE(SClientServices::FindMissing().empty());
    EXPECT_EQ(Log().find("Service not installed"), std::string::npos) << Log();
}

TEST_F(SClientServicesTest, TheStartsOwnCheckNamesEachServiceThatIsTakenAway)
{
    StartWithGraphic();
    // Each service in turn is taken away: the product's check names exactly it, and logs it.
    for (const SServiceCase& service : Services())
    {
        service.TakeAway(true);
        EXPECT_TRUE(service.Missing()) << service.Name;
        EXPECT_EQ(SClientServices::FindMissing(), std::vector<std::string>{service.Name});
        EXPECT_EQ(SClientServices::LogMissing(), 1) << service.Name;
        EXPECT_TRUE(Logged(std::string("Service not installed: ") + service.Name)) << Log();
        service.TakeAway(false);
        EXPECT_FALSE(service.Missing()) << service.Name;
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
