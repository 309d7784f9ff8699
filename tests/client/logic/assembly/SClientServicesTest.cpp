#include "client/logic/assembly/SClientServices.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/movie/SRepresentUnitServices.h"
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
        Entry("NpcPartFactory", &SLogicEnv::npcPartFactory),
        Entry("MapCombatFactory", &SLogicEnv::mapCombatFactory),
        Entry("NpcSetMsgs", &SLogicEnv::npcSetMsgs),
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
        Entry("MovieWorld", &SLogicEnv::movieWorld),
    };
}

// The host's wait (handed over with stage 0, called during both stages) that takes `service`
// away: the first wait at which the environment holds every service, that is after the modules
// started and before the start's own check.
struct STakeAwayAtWait
{
    const SServiceCase* service = nullptr;
    bool taken = false;
};

int32_t TakeAwayOnceAllInstalled(void* data)
{
    auto* state = static_cast<STakeAwayAtWait*>(data);
    if (!state->taken && SClientServices::FindMissing().empty())
    {
        state->service->TakeAway(true);
        state->taken = true;
    }
    return 1;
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

    // Stage 0 with the host's wait `wait`; its result.
    int32_t StageZero(SHostWaitCallback wait, void* data)
    {
        return m_client->InitCore(nullptr, nullptr, wait, data, nullptr, 0, "model|udid-1|iOS9.0");
    }
};

// The start through the client core, one service taken away while it runs (a scenario per
// process: one test per service).
class SClientServicesStartTest : public SClientServicesTest,
                                 public ::testing::WithParamInterface<size_t>
{
};

TEST_F(SClientServicesTest, TheStartInstallsEveryService)
{
    StartWithGraphic();
    for (const SServiceCase& service : Services())
        EXPECT_FALSE(service.Missing()) << service.Name << " is not installed";
    EXPECT_TRUE(SClientServices::FindMissing().empty());
    EXPECT_EQ(SClientServices::LogMissingRequired(), 0);
    EXPECT_EQ(Log().find("Service not installed"), std::string::npos) << Log();
    EXPECT_FALSE(Logged("Client core services missing")) << Log();
}

// The login scene lives as long as the process, past the client's shutdown; its role models
// (built as the role list shows them) give their units back while the representation layer is still
// there, so the exit after this test touches no service (a pure getter would find none).
TEST_F(SClientServicesTest, TheLoginScenesModelsGiveBackTheirUnitsBeforeTheEngineSideGoes)
{
    StartWithGraphic();
    const int32_t figures[4] = {1, 1, 1, 1};
    const int32_t bodyEFs[4] = {0, 0, 0, 0};
    std::vector<int32_t> units;
    for (int32_t slot = 0; slot < SClientLoginScence::NODE_COUNT; ++slot)
    {
        SGetLoginScence()->BuildRoleNode(slot, slot, 1, figures, bodyEFs, 0, SLogicVectorBase{});
        const SNpcRepresent& model = SGetLoginScence()->GetRoleTWayDsply(slot)->Rp;
        for (int32_t unit : {model.GetMainUnit(), model.GetSecondUnit()})
        {
            EXPECT_NE(SRepresentUnitServices::Get().GetUnit(unit), nullptr) << unit;
            units.push_back(unit);
        }
    }
    m_client->Shutdown();
    EXPECT_EQ(SLogicEnv::Get().representUnitServices, nullptr);
    for (int32_t slot = 0; slot < SClientLoginScence::NODE_COUNT; ++slot)
    {
        const SNpcRepresent& model = SGetLoginScence()->GetRoleTWayDsply(slot)->Rp;
        EXPECT_EQ(model.GetMainUnit(), -1);
        EXPECT_EQ(model.GetSecondUnit(), -1);
    }
    for (int32_t unit : units)
        EXPECT_EQ(SRepresentUnitServices::Get().GetUnit(unit), nullptr) << unit;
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
        // Only the graphics calls may be missing when the start checks.
        EXPECT_EQ(SClientServices::LogMissingRequired(),
                  std::string(service.Name) == "LogicGraphic" ? 0 : 1)
            << service.Name;
        service.TakeAway(false);
        EXPECT_FALSE(service.Missing()) << service.Name;
    }
    EXPECT_TRUE(SClientServices::FindMissing().empty());
    EXPECT_EQ(SClientServices::LogMissing(), 0);
    EXPECT_EQ(SClientServices::LogMissingRequired(), 0);
}

TEST_P(SClientServicesStartTest, TheStartWithoutTheServiceFailsNamingIt)
{
    const std::vector<SServiceCase> services = Services();
    const SServiceCase& service = services[GetParam()];
    ASSERT_EQ(MakeClient(0, TStubGraphicFacade()), 1) << Log();
    STakeAwayAtWait wait;
    wait.service = &service;
    ASSERT_EQ(StageZero(&TakeAwayOnceAllInstalled, &wait), 1) << Log();
    ASSERT_FALSE(wait.taken) << "taken before the modules started";
    const int32_t started = Stage(1);
    ASSERT_TRUE(wait.taken) << Log();
    const bool optional = SClientServices::IsOptional(service.Name);
    service.TakeAway(false);

    EXPECT_TRUE(Logged(std::string("Service not installed: ") + service.Name)) << Log();
    // Only the service taken away is named.
    const std::string line = "Service not installed: ";
    EXPECT_EQ(Log().find(line), Log().rfind(line)) << Log();
    if (optional)
    {
        // The graphics calls alone may be missing: the host may have no facade.
        EXPECT_EQ(started, 1) << Log();
        EXPECT_FALSE(Logged("Client core services missing")) << Log();
        return;
    }
    EXPECT_EQ(started, 0) << Log();
    EXPECT_TRUE(Logged("Client core services missing")) << Log();
    EXPECT_TRUE(Logged("InitCore Failed")) << Log();
    // The game did not start: the logic's frame script never ran.
    EXPECT_FALSE(Logged("frame script")) << Log();
    EXPECT_EQ(static_cast<SClientInterface*>(m_client)->IsInitialised(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachService, SClientServicesStartTest,
                         ::testing::Range(size_t{0}, Services().size()),
                         [](const ::testing::TestParamInfo<size_t>& info)
                         { return std::string(Services()[info.param].Name); });

TEST_F(SClientServicesTest, WithoutAGraphicTheStartSaysSoAndNoSceneOpens)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    ASSERT_EQ(Stage(1), 1) << Log();
    EXPECT_TRUE(Logged("Service not installed: LogicGraphic")) << Log();
    EXPECT_FALSE(Logged("Client core services missing")) << Log();
    EXPECT_EQ(SClientServices::FindMissing(), std::vector<std::string>{"LogicGraphic"});
    // Opening a scene is refused, and says why: it is not reported as done.
    EXPECT_EQ(SGetGRepresentScence()->OpenScene("sample"), 0);
    EXPECT_TRUE(Logged("Scene sample not opened: no graphics")) << Log();
    SGetGRepresentScence()->OpenSceneOnce("sample");
    EXPECT_EQ(SGetGRepresentScence()->IsSceneHeld("sample"), 0);
}
} // namespace
