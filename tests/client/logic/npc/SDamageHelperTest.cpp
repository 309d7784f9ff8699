/*
 * Follows damage records through the helper's fixed-capacity store, from Append through reading by
 * position to Clear.
 */
#include "client/logic/npc/SDamageHelper.h"

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SDamagePreData.h"

namespace
{

TEST(SDamageHelperTest, RecordsAreReadInsideTheCountAndClearedWithTheirReferences)
{
    auto helper = std::make_unique<SDamageHelper>();
    EXPECT_EQ(helper->GetUnitCnt(), 0);
    EXPECT_EQ(helper->GetUnitData(0), nullptr);
    SDamagePreData* record = helper->Append(77, 3, 5);
    ASSERT_NE(record, nullptr);
    record->Set(0, 12);
    record->Explode.Set(SCompoundVar::compound_base_idx, 30);
    EXPECT_EQ(helper->GetUnitData(0), record);
    EXPECT_EQ(record->GetTargetIdx(), 3);
    EXPECT_EQ(record->GetExplode(), 30);
    // The explode value of 30 is kept apart: Calc returns only the 12 set above.
    EXPECT_EQ(record->Calc(), 12);
    // No NPC pool slot holds these NPCs.
    EXPECT_EQ(record->GetTarget(), nullptr);
    // Starts at 1 because one record is already in use; once MAX_RECORDS are taken, Append answers
    // null.
    for (int32_t i = 1; i < SDamageHelper::MAX_RECORDS; ++i)
        ASSERT_NE(helper->Append(1, 1, 1), nullptr);
    EXPECT_EQ(helper->Append(1, 1, 1), nullptr);
    helper->Clear();
    EXPECT_EQ(helper->GetUnitCnt(), 0);
    // The old pointer still reaches the record's storage after Clear, and both indexes now read
    // -1, which means no NPC.
    EXPECT_EQ(record->GetTargetIdx(), -1);
    EXPECT_EQ(record->GetLauncherIdx(), -1);
}
} // namespace
