/*
 * Checks the life of an image unit held by SRepresentImage and the facade calls made for it. The
 * fixture's recorder hands out image ids, 70 for the first one, and the tests compare the recorded
 * lines. An image owns at most one id: creating again, destroying or leaving scope gives it back,
 * and without an id nothing is sent.
 */
#include "client/logic/movie/SRepresentImage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/movie/TRepresentFixture.h"

namespace
{
using Calls = std::vector<std::string>;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SRepresentImageTest : public TRepresentFixture
{
};

TEST_F(SRepresentImageTest, WithoutAnImageNothingIsSent)
{
    SRepresentImage image;
    image.SetType(1);
    image.SetPos(1, 2, 3);
    image.SeekImage(4);
    image.Destroy();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(image.GetImageID(), -1);
}

TEST_F(SRepresentImageTest, EachOperationSendsItsImageCall)
{
    SRepresentImage image;
    ASSERT_EQ(image.Create("pic"), 1);
    image.SetType(2);
    image.SetPos(1, 2, 3);
    image.ChangePos(4, 5, 6, 700, 1);
    image.SetRot(0.5f);
    image.ChangeRot(1.5f, 20);
    image.SetAlpha(0.25f);
    image.ChangeAlpha(0.5f, 1.0f, 30);
    image.SetScale(2.0f, 3.0f);
    image.ChangeScale(40, 1.5f, 2.5f);
    image.SeekImage(90);
    EXPECT_EQ(
        TakeCalls(),
        (Calls{"CreateImageUnit(pic)", "SetImageUnitType(70, 2)", "SetImageUnitPos(70, 1, 2, 3)",
               "ChangeImageUnitPos(70, 4, 5, 6, 700, 1)", "SetImageUnitRot(70, 0.5)",
               "ChangeImageUnitRot(70, 1.5, 20)", "SetImageUnitAlpha(70, 0.25)",
               "ChangeImageUnitAlpha(70, 0.5, 1, 30)", "SetImageUnitScale(70, 2, 3)",
               "ChangeImageUnitScale(70, 40, 1.5, 2.5)", "SeekImageUnitImage(70, 90)"}));
}

// Ids run a = 70, b = 71, c = 72. The old image is destroyed before the new one is requested, so a
// failed Create leaves none: the empty name still costs 71.
TEST_F(SRepresentImageTest, CreateGivesThePreviousImageBackAndRefusesAnEmptyName)
{
    {
        SRepresentImage image;
        EXPECT_EQ(image.Create("a"), 1);
        EXPECT_EQ(image.Create("b"), 1);
        EXPECT_EQ(image.GetImageID(), 71);
        EXPECT_EQ(image.Create(""), 0);
        EXPECT_EQ(image.GetImageID(), -1);
        EXPECT_EQ(image.Create("c"), 1);
        // The facade now refuses "d", after 72 has gone. With nothing held, "e" needs no destroy
        // before it, and its id 80 is given back at the end of the scope.
        graphic.NextImage = -1;
        EXPECT_EQ(image.Create("d"), 0);
        graphic.NextImage = 80;
        EXPECT_EQ(image.Create("e"), 1);
    }
    EXPECT_EQ(TakeCalls(),
              (Calls{"CreateImageUnit(a)", "DestoryImageUnit(70)", "CreateImageUnit(b)",
                     "DestoryImageUnit(71)", "CreateImageUnit(c)", "DestoryImageUnit(72)",
                     "CreateImageUnit(d)", "CreateImageUnit(e)", "DestoryImageUnit(80)"}));
}

TEST_F(SRepresentImageTest, TheEditorQueriesAnswerZeroWithoutAnEditor)
{
    SRepresentImage image;
    image.SetEditorPos(SLogicVectorBase{1, 2, 3});
    image.SetEditorValue(4);
    EXPECT_EQ(image.GetEditorValue(), 0);
    const SLogicVectorBase pos = image.GetEditorPos();
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 0);
    EXPECT_EQ(pos.z, 0);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SRepresentImageTest, WithoutAFacadeTheImageIsKeptUntilOneIsBack)
{
    SRepresentImage image;
    ASSERT_EQ(image.Create("a"), 1);
    SLogicEnv::Get().logicGraphic = nullptr;
    image.SetType(1);
    // Without a facade the destroy cannot be sent, so id 70 is kept rather than forgotten, and
    // Create("b") fails instead of overwriting it.
    image.Destroy();
    EXPECT_EQ(image.Create("b"), 0);
    SLogicEnv::Get().logicGraphic = &graphic;
    EXPECT_EQ(TakeCalls(), (Calls{"CreateImageUnit(a)"}));
    EXPECT_EQ(image.GetImageID(), 70);
}
} // namespace
