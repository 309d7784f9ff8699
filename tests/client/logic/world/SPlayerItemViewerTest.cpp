/*
 * Checks that a viewer holds player index -1 until Attach, the given index afterwards, and -1
 * again after Detach.
 */
#include "client/logic/world/SPlayerItemViewer.h"

#include <gtest/gtest.h>

namespace
{
TEST(SPlayerItemViewerTest, TheViewerIsBoundToItsPlayerOnlyWhileThePlayerIsInTheWorld)
{
    SPlayerItemViewer viewer;
    EXPECT_EQ(viewer.GetPlayerIndex(), -1);
    viewer.Attach(3);
    EXPECT_EQ(viewer.GetPlayerIndex(), 3);
    viewer.Detach();
    EXPECT_EQ(viewer.GetPlayerIndex(), -1);
}
} // namespace
