#include "client/logic/assembly/SClientServices.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/movie/SRepresentUnitServices.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"
#include "tests/client/logic/assembly/TStubGraphicFacade.h"

// Every service the logic, the representation layer and the cut-scenes reach, started as the
// host starts the client core: each entry of the environment's one table.
namespace
{
const std::vector<SLogicEnvEntry*>& Services()
{
    return SLogicEnv::Get().GetEntries();
}

// A service the environment has an entry for and that nothing installs.
class ITestUnserved
{
public:
    virtual ~ITestUnserved() = default;
};

// The host's wait (handed over with stage 0, called during both stages) that takes `service`
// away: the first wait at which the environment holds every service, that is after the modules
// started and before the start's own check.
struct STakeAwayAtWait
{
    SLogicEnvEntry* service = nullptr;
    SLogicEnvEntry::SHeld held;
    bool taken = false;
};

int32_t TakeAwayOnceAllInstalled(void* data)
{
    auto* state = static_cast<STakeAwayAtWait*>(data);
    if (!state->taken && SClientServices::FindMissing().empty())
    {
        state->held = state->service->Take();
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
    for (const SLogicEnvEntry* service : Services())
        EXPECT_EQ(service->IsInstalled(), 1) << service->GetName() << " is not installed";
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
    for (SLogicEnvEntry* service : Services())
    {
        const std::string name = service->GetName();
        const SLogicEnvEntry::SHeld held = service->Take();
        EXPECT_EQ(service->IsInstalled(), 0) << name;
        EXPECT_EQ(SClientServices::FindMissing(), std::vector<std::string>{name});
        EXPECT_EQ(SClientServices::LogMissing(), 1) << name;
        EXPECT_TRUE(Logged("Service not installed: " + name)) << Log();
        // Only the graphics calls may be missing when the start checks.
        EXPECT_EQ(SClientServices::LogMissingRequired(), name == "LogicGraphic" ? 0 : 1) << name;
        service->Put(held);
        EXPECT_EQ(service->IsInstalled(), 1) << name;
    }
    EXPECT_TRUE(SClientServices::FindMissing().empty());
    EXPECT_EQ(SClientServices::LogMissing(), 0);
    EXPECT_EQ(SClientServices::LogMissingRequired(), 0);
}

TEST_P(SClientServicesStartTest, TheStartWithoutTheServiceFailsNamingIt)
{
    SLogicEnvEntry* service = Services()[GetParam()];
    const std::string name = service->GetName();
    ASSERT_EQ(MakeClient(0, TStubGraphicFacade()), 1) << Log();
    STakeAwayAtWait wait;
    wait.service = service;
    ASSERT_EQ(StageZero(&TakeAwayOnceAllInstalled, &wait), 1) << Log();
    ASSERT_FALSE(wait.taken) << "taken before the modules started";
    const int32_t started = Stage(1);
    ASSERT_TRUE(wait.taken) << Log();
    const bool optional = SClientServices::IsOptional(name);
    service->Put(wait.held);

    EXPECT_TRUE(Logged("Service not installed: " + name)) << Log();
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
                         { return std::string(Services()[info.param]->GetName()); });

// A service given an entry in the environment, which the start does not install: the start's
// check names it and the start fails, as for any service the start installs no longer.
TEST_F(SClientServicesTest, AServiceAddedToTheEnvironmentButNotInstalledFailsTheStart)
{
    SLogicEnvSlot<ITestUnserved> added(SLogicEnv::Get(), "TestUnserved");
    ASSERT_EQ(Services().back(), &added);
    ASSERT_EQ(MakeClient(0, TStubGraphicFacade()), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    EXPECT_EQ(Stage(1), 0) << Log();
    EXPECT_EQ(SClientServices::FindMissing(), std::vector<std::string>{"TestUnserved"});
    EXPECT_TRUE(Logged("Service not installed: TestUnserved")) << Log();
    EXPECT_EQ(Log().find("Service not installed: "), Log().rfind("Service not installed: "))
        << Log();
    EXPECT_TRUE(Logged("Client core services missing")) << Log();
    EXPECT_EQ(static_cast<SClientInterface*>(m_client)->IsInitialised(), 0);
}

// An entry leaves the table with its owner.
TEST(SLogicEnvTest, AnEntryLeavesTheTableWhenItGoes)
{
    const size_t count = Services().size();
    {
        SLogicEnvSlot<ITestUnserved> added(SLogicEnv::Get(), "TestUnserved");
        EXPECT_EQ(Services().size(), count + 1);
        EXPECT_FALSE(SClientServices::IsOptional("TestUnserved"));
    }
    EXPECT_EQ(Services().size(), count);
    const std::vector<std::string> missing = SClientServices::FindMissing();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "TestUnserved"), missing.end());
}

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
