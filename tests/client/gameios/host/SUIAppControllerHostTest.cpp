#include "ui/gameui/manager/SUIAppController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "client/gameios/host/SIOSApp.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "ui/gameui/config/SUIGameConfigs.h"

// The UI scripts' controller on a real host whose settings go to a real common store, which
// the host loads from its users folder. One host per process: one shard per test.
namespace
{
class SUIAppControllerHostTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // The host loads the store from its users folder as it starts.
        SSetGameCommonConfigs(&m_store);
        m_controller->SetHelper(StartHost());
    }
    void TearDown() override
    {
        m_controller->SetHelper(nullptr);
        THostTest::TearDown();
        SUIGameConfigs::SetUsersRoot(nullptr);
    }

    std::string StoreFile() const
    {
        std::ifstream file(m_store.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    SUIGameConfigs m_store;
    SUIAppController* m_controller = SUIAppController::Instance();
};
} // namespace

TEST_F(SUIAppControllerHostTest, SettingsReachTheCommonStoreAndItsFile)
{
    m_controller->SetMute(1);
    EXPECT_EQ(1, m_store.GetInt("GameConfigs", "Mute", -1));
    EXPECT_EQ(1u, m_controller->IsMute());
    m_controller->SetDisplayQuality(3);
    EXPECT_EQ(3, m_store.GetInt("GameConfigs", "DisplayQuality", -1));
    EXPECT_EQ(3, m_controller->GetDisplaySettings(0)->enQuality);

    m_controller->SetUIntConfig("A", "B", 5);
    m_controller->SaveConfigs();
    const std::string file = StoreFile();
    EXPECT_NE(std::string::npos, file.find("Name=\"B\"")) << file;
    EXPECT_NE(std::string::npos, file.find("Value=\"5\"")) << file;
    EXPECT_NE(std::string::npos, file.find("Name=\"Mute\"")) << file;
}

TEST_F(SUIAppControllerHostTest, LoginDataAndPowerSavingComeFromTheHost)
{
    m_store.SetString("LoginInfo", "Account", "player");
    m_store.SetBool("LoginInfo", "WhetherFirstPlays", 0);
    EXPECT_EQ("player", m_controller->Account());
    EXPECT_EQ(0, m_controller->WhetherFirstPlays());
    m_controller->EnergyConservation(1);
    EXPECT_EQ(1, m_controller->IsEnergyConservation());
    m_controller->EnergyConservation(0);
    EXPECT_EQ(0, m_controller->IsEnergyConservation());
}
