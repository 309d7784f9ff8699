/*
 * Checks how the graphic facade keeps a screenshot path, raises a request and clears it, and how
 * SScreenShot writes the file. ScreenShots() raises the request and the next Render() clears it,
 * whether or not a picture came out. Unthreaded, both setters act at once; threaded, they become
 * records in the command ring, which the test reads back itself. The output folder is static
 * state, so the fixture redirects it around each test.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/facade/SScreenShot.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// Screenshots on a facade of recording fakes: the path scripts may set, the request, and a
// frame that cannot be read.
namespace
{
class SGraphicScreenShotTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        TGraphicTest::SetUp();
        SScreenShot::SetFolder(m_dir.Path().c_str());
    }

    void TearDown() override
    {
        // The folder setting outlives the fixture, so without this a later test would still write
        // to this test's directory.
        SScreenShot::SetFolder("ScreenShots");
        TGraphicTest::TearDown();
    }

    TTempDir m_dir;
};

TEST_F(SGraphicScreenShotTest, OnlyRelativePathsInsideTheFolderAreTaken)
{
    InitQuietly(0);
    m_graphic->SetScreenShotsPath(nullptr);
    m_graphic->SetScreenShotsPath("shots/first.png");
    EXPECT_EQ("shots/first.png", m_graphic->GetScreenShotsPath());
    const char* refused[] = {"../outside.png", "/tmp/abs.png", "a/../../b.png", "", "\\root.png"};
    for (const char* path : refused)
    {
        SCOPED_TRACE(path);
        m_graphic->SetScreenShotsPath(path);
        EXPECT_EQ("shots/first.png", m_graphic->GetScreenShotsPath()) << "the old path stays";
        // Take() must hold exactly this line, so the first pass also shows that the null path and
        // the accepted path logged nothing.
        EXPECT_EQ(std::vector<std::string>{std::string("Tolvek Graphic Warning: ScreenShots Path "
                                                       "Refused: ") +
                                           path},
                  m_log.Take());
    }
    // This path is relative and stays inside the folder, so only its length can get it refused.
    const std::string tooLong(300, 'a');
    m_graphic->SetScreenShotsPath(tooLong.c_str());
    EXPECT_EQ("shots/first.png", m_graphic->GetScreenShotsPath()) << "not cut to another name";
    EXPECT_EQ(1u, m_log.Take().size());
}

TEST_F(SGraphicScreenShotTest, ThreadedTheRecordsCarryThePathAndTheRequest)
{
    InitQuietly(1);
    m_graphic->SetScreenShotsPath("frame.png");
    m_graphic->ScreenShots();
    std::vector<uint8_t> record;
    ASSERT_EQ(1, m_graphic->GetCommandRing().ReadCopy(record));
    // The path was posted first and is read first; its record is 256 bytes longer than the 16 of
    // the request.
    EXPECT_EQ(272u, record.size());
    ASSERT_EQ(1, m_graphic->GetCommandRing().ReadCopy(record));
    EXPECT_EQ(16u, record.size());
}

TEST_F(SGraphicScreenShotTest, TheRequestIsClearedByTheNextFrameEvenWhenItCannotBeRead)
{
    InitQuietly(0);
    m_graphic->ScreenShots();
    EXPECT_EQ(1, m_graphic->IsScreenShotRequested());
    m_graphic->Render();
    EXPECT_EQ(0, m_graphic->IsScreenShotRequested()) << "no path: nothing written";
    EXPECT_TRUE(m_log.Take().empty());

    m_graphic->SetScreenShotsPath("frame.png");
    m_graphic->ScreenShots();
    m_graphic->Render();
    EXPECT_EQ(0, m_graphic->IsScreenShotRequested());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic ScreenShots Failed: frame.png"},
              m_log.Take());
}

TEST_F(SGraphicScreenShotTest, AWrittenScreenShotIsAWholePngFile)
{
    const uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 0};
    // Nothing in the test creates deep/er, so Write has to make the missing folders itself.
    ASSERT_EQ(1, SScreenShot::Write("deep/er/shot.png", rgba, 2, 2));
    const std::string path = m_dir.Path() + "/deep/er/shot.png";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    unsigned char signature[8] = {};
    EXPECT_EQ(8u, std::fread(signature, 1, 8, file));
    std::fclose(file);
    EXPECT_EQ(0x89, signature[0]);
    EXPECT_EQ('P', signature[1]);
    FILE* temporary = std::fopen((path + ".tmp").c_str(), "rb");
    EXPECT_EQ(nullptr, temporary) << "the temporary file is renamed over the target";
    if (temporary != nullptr)
        std::fclose(temporary);
    // Write refuses a path that climbs out of the folder on its own, without the facade's check.
    EXPECT_EQ(0, SScreenShot::Write("../shot.png", rgba, 2, 2));
}
} // namespace
