// Compiled outside the unity batches: the graphics facade's header declares
// scene records that the logic's headers declare their own way.

#include <gtest/gtest.h>

#include "tests/client/gameios/host/TStubGraphic.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"

namespace
{
class TStateGraphic : public TStubGraphic
{
public:
    void SetApplicationState(int32_t state) override { States.push_back(state); }
    std::vector<int32_t> States;
};

using SClientGraphicFlagTest = TClientCoreFixture;

TEST_F(SClientGraphicFlagTest, TheFlagReachesTheFacadeAsActiveOrNot)
{
    TStateGraphic graphic;
    SClientInterface::Create(&m_log, nullptr, 0, nullptr, 0);
    m_client = SClientInterface::NewInterface();
    m_client->SetGraphicFlag(1); // no facade yet: nothing
    ASSERT_EQ(m_client->Init(&graphic, &m_math), 1) << Log();
    m_client->SetGraphicFlag(5);
    m_client->SetGraphicFlag(0);
    m_client->SetGraphicFlag(-1);
    EXPECT_EQ(graphic.States, (std::vector<int32_t>{1, 0, 1}));
    SSetClientGraphic(nullptr);
}
} // namespace
