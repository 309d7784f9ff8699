/*
 * Spells track bodies out word by word in small string builders, reads them through the engine's
 * own Serialize, and checks the values, the bytes consumed and the bytes written back. The
 * builders nest: sub-actions go into a key body, keys into an action, actions into a track file.
 * Counts are passed separately from the entries they describe, which lets a test make them
 * disagree. The load tests put such files under a temporary current directory, run the map track
 * loader and look the actions up in the host's track store.
 */
#include "engine/scene/camera/SCameraAction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/scene/camera/SCameraSubKeyAction.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// The camera tracks' file bodies (action, key point, sub-action), their counts checked against
// the bytes left, and track files read through the engine's track reader into real actions.
namespace
{
// The store is searched by the CRC of a map's and an action's name. The length comes from strlen,
// so the terminating zero is not part of the hash.
uint32_t TrackKey(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// The key point's own fields after the common ones, as a file holds them.
struct TKeyBody
{
    // The defaults describe a body that reads cleanly. A test changes the one or two fields it is
    // about, and the same struct then yields both the input and the expected output.
    float duration = 2.0f;
    std::string subActions = TU32(0);
    uint32_t useTangents = 0;
    uint32_t samples = 7;
    uint32_t mode = 2;
    uint32_t linear = 1;

    std::string Bytes() const
    {
        // The words are positional, so their order is the format. After the duration, two words
        // and one float come the out tangent (10, 0, 20) and the in tangent (-10, 0, -20). The
        // sub-action list sits before the last four words, so a misread list shifts everything
        // after it.
        return TF32(duration) + TU32(1) + TU32(0) + TF32(0.0f) + TF32(10.0f) + TF32(0.0f) +
               TF32(20.0f) + TF32(-10.0f) + TF32(0.0f) + TF32(-20.0f) + subActions +
               TU32(useTangents) + TU32(samples) + TU32(mode) + TU32(linear);
    }
};

// The bytes come from the engine's writer applied to a default node, so they stay in step with the
// node format. They match a key point's common part only while that key keeps the default node
// values.
std::string CommonFields()
{
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    TWriteArchive written;
    SSceneNode::SerializeNodePart(node.get(), written);
    return written.m_bytes;
}

// The leading 1 marks an entry that is present; a lone zero word in its place is an empty entry.
// The class name follows because the reader creates the object from it.
std::string SubAction(const std::string& className, float start, float duration)
{
    return TU32(1) + TStr(className) + TStr("sub") + TF32(start) + TF32(duration);
}

// An embedded key point at a world position.
std::string EmbeddedKey(const char* name, const SVector3& position)
{
    // The engine writes the whole entry here: the presence word, class and name, then the key
    // point's body. Position index 0 selects the world position.
    TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
    key->SetName(name);
    key->SetPosition(position, 0);
    TWriteArchive written;
    SWriteEmbeddedObject(written, key.get());
    return written.m_bytes;
}

// `count` is written as given and must equal the number of entries in `keys`, empty ones included,
// or the reader takes key bytes for the trailing words. The logic start is zero, and the three
// words at the end are those a version 366 body carries.
std::string EmbeddedAction(const char* name, const std::string& keys, uint32_t count)
{
    return TU32(1) + TStr("SCameraAction") + TStr(name) + TF32(0.0f) + TF32(0.0f) + TF32(0.0f) +
           TU32(count) + keys + TU32(1) + TU32(500) + TU32(0);
}

// The header is the tag, the version and two strings, then the object count. Objects follow back
// to back with no lengths, so each one has to be read in full to find the next.
std::string TrackFile(const std::string& objects, uint32_t count)
{
    return "TLVK" + TU32(366) + TStr("cam") + TStr("xyz") + TU32(count) + objects;
}

// The paths passed in are relative and land in the directory the fixture makes current. The parent
// directories have to exist before the file can be created.
void WriteGameFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::path file(path);
    std::filesystem::create_directories(file.parent_path());
    TWriteFileBytes(path, bytes);
}

// Reads a full key point body and writes it back. Reaching the exact end of the bytes shows that
// neither the empty sub-action entry nor the capped count disturbs the fields around it.
TEST(SCameraKeyPointFileTest, TheOwnFieldsFollowTheCommonOnesAndAHugeSampleCountIsCapped)
{
    TSceneHost host;
    TKeyBody body;
    // The count covers both entries, the real one and the empty one, although only the real one
    // ends up in the list.
    body.subActions = TU32(2) + SubAction("SCameraSubKeyAction", 0.5f, 1.5f) + TU32(0);
    body.samples = 0xFFFFFFFFu;
    const std::string bytes = CommonFields() + body.Bytes();
    TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
    TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
    key->Serialize(*archive);
    EXPECT_EQ(0, archive->HasFailed());
    EXPECT_EQ(bytes.size(), archive->Tell());
    EXPECT_FLOAT_EQ(2.0f, key->GetDuration());
    EXPECT_FLOAT_EQ(10.0f, key->GetOutTangent().x);
    EXPECT_FLOAT_EQ(-20.0f, key->GetInTangent().z);
    ASSERT_EQ(1u, key->GetSubActions().size());
    EXPECT_FLOAT_EQ(0.5f, key->GetSubActions()[0]->GetStartOffset());
    EXPECT_FLOAT_EQ(1.5f, key->GetSubActions()[0]->GetDuration());
    EXPECT_EQ(0u, key->GetUseTangents());
    // A count near 2^32 would ask for tens of gigabytes of points.
    EXPECT_EQ(SCameraKeyPoint::MAX_SAMPLE_COUNT, key->GetSampleCount());
    EXPECT_EQ(2u, key->GetRotationMode());
    EXPECT_EQ(1u, key->GetLinearRotation());

    // Written back: the empty entry is gone and the count is the capped one.
    TKeyBody expected = body;
    expected.subActions = TU32(1) + SubAction("SCameraSubKeyAction", 0.5f, 1.5f);
    expected.samples = SCameraKeyPoint::MAX_SAMPLE_COUNT;
    EXPECT_EQ(CommonFields() + expected.Bytes(), TWritten(*key));
}

// Each case has to raise the archive's failure flag and leave the key point without sub-actions.
TEST(SCameraKeyPointFileTest, BadSubActionsFailTheRead)
{
    TSceneHost host;
    struct SCase
    {
        const char* why;
        std::string subActions;
    };
    // In the first case, 0x40000000 entries of at least four bytes make 2^32 bytes, which is 0 in
    // 32-bit arithmetic. A size check has to work in wider numbers or divide to catch it.
    const SCase cases[] = {
        {"a count beyond the bytes left", TU32(0x40000000u) + TU32(0)},
        {"an unknown class", TU32(1) + SubAction("SNoSuchAction", 0.0f, 1.0f)},
        {"cut short", TU32(1) + TU32(1) + TStr("SCameraSubKeyAction")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        TKeyBody body;
        body.subActions = c.subActions;
        std::string bytes = CommonFields() + body.Bytes();
        // The bytes must end right after the class name. With the usual fields behind it, the
        // reader would take those words for the missing name and timing.
        if (std::string(c.why) == "cut short")
            bytes = CommonFields() + c.subActions;
        TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
        TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
        key->Serialize(*archive);
        EXPECT_EQ(1, archive->HasFailed());
        EXPECT_TRUE(key->GetSubActions().empty());
    }
}

TEST(SCameraActionFileTest, TheTrailingValuesDependOnTheVersionAndKeyCountsOnTheBytesLeft)
{
    TSceneHost host;
    // Three entries with an empty one in the middle: two key points result, and "b" moves up to
    // index 1.
    const std::string keys =
        EmbeddedKey("a", {1.0f, 2.0f, 3.0f}) + TU32(0) + EmbeddedKey("b", {4.0f, 5.0f, 6.0f});
    // Key points are scene nodes whose common fields depend on the version too: the older
    // versions are read without any.
    struct SCase
    {
        uint32_t version;
        std::string tail;
        int32_t keyCount;
    };
    // The tail grows with the version: no word at 302, one at 303, two at 306 and three at 366.
    // Since the read must end exactly at the last byte, a version limit off by one fails its case.
    for (const SCase& c :
         {SCase{302, "", 0}, SCase{303, TU32(4), 0}, SCase{306, TU32(4) + TU32(600), 0},
          SCase{366, TU32(4) + TU32(600) + TU32(9), 2}})
    {
        SCOPED_TRACE(c.version);
        const std::string bytes = TF32(7.0f) + TF32(8.0f) + TF32(9.0f) +
                                  (c.keyCount != 0 ? TU32(3) + keys : TU32(0)) + c.tail;
        TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
        TReadArchive archive(bytes, c.version);
        action->Serialize(*archive);
        EXPECT_EQ(0, archive->HasFailed());
        EXPECT_EQ(bytes.size(), archive->Tell());
        EXPECT_FLOAT_EQ(8.0f, action->GetLogicStartPosition().y);
        // The empty entry is skipped.
        ASSERT_EQ(c.keyCount, action->GetKeyPointCount());
        if (c.keyCount == 0)
            continue;
        EXPECT_STREQ("b", action->GetKeyPoint(1)->GetName());
        EXPECT_EQ(action.get(), action->GetKeyPoint(1)->GetAction());
    }

    TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
    // The count claims 2147483647 keys while two entries and an empty word follow. The read fails
    // and the action ends with no key points, although the entries themselves are valid.
    const std::string bytes = TF32(0.0f) + TF32(0.0f) + TF32(0.0f) + TU32(0x7FFFFFFFu) + keys;
    TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
    action->Serialize(*archive);
    EXPECT_EQ(1, archive->HasFailed());
    EXPECT_EQ(0, action->GetKeyPointCount());
}

// The logic start set by hand never reaches the file: without key points zeros are written,
// otherwise the first key's position in logic axes.
TEST(SCameraActionFileTest, TheWriterRecomputesTheLogicStartFromTheFirstKeyPoint)
{
    TSceneHost host;
    TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
    action->SetLogicStartPosition({1.0f, 1.0f, 1.0f});
    EXPECT_EQ(TF32(0.0f) + TF32(0.0f) + TF32(0.0f) + TU32(0) + TU32(1) + TU32(500) + TU32(0),
              TWritten(*action));

    TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
    key->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    action->AddKeyPoint(key.release());
    // The first 16 bytes are the three floats of the logic start and the key count, four bytes
    // each.
    const std::string written = TWritten(*action);
    // World (10, 20, 30) is logic (10, -30, 20) on the plain axes.
    EXPECT_EQ(TF32(10.0f) + TF32(-30.0f) + TF32(20.0f) + TU32(1), written.substr(0, 16));

    TObjectPtr<SCameraAction> read = TCreate<SCameraAction>("SCameraAction");
    TReadArchive archive(written, SGraphicObject::FILE_VERSION);
    read->Serialize(*archive);
    EXPECT_EQ(0, archive->HasFailed());
    ASSERT_EQ(1, read->GetKeyPointCount());
    EXPECT_FLOAT_EQ(30.0f, read->GetKeyPoint(0)->GetPosition().z);
}

// Members are destroyed in reverse order, so the current-directory object goes before the
// temporary directory it refers to. The map name hook is global state, which is why TearDown
// clears it for the tests that follow.
class SCameraTrackLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SSetCameraActionMapNameFunc(&SCameraAction::SetMapNameFunc);
        m_camera.reset(static_cast<SCamera*>(SCamera::Create()));
        m_host.Camera = m_camera.get();
    }
    void TearDown() override { SSetCameraActionMapNameFunc(nullptr); }

    SMapTrackStore& Store() { return *m_host.Resources.GetTrackStore(); }
    SCameraAction* Find(const char* map, const char* action)
    {
        // Null means either that no such track is stored or that the stored object is not a camera
        // action.
        return dynamic_cast<SCameraAction*>(Store().Find(TrackKey(map), TrackKey(action)));
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TSceneHost m_host;
    TObjectPtr<SCamera> m_camera;
};

// Loading and binding are two steps: after the load the actions have their map name and keys but
// no camera, and the post-load step supplies it. Half of the 300 unit track then puts the camera
// at x 150.
TEST_F(SCameraTrackLoadTest, TrackFilesLoadIntoRealActionsBoundToTheCamera)
{
    const std::string keys =
        EmbeddedKey("k0", {0.0f, 0.0f, 0.0f}) + EmbeddedKey("k1", {300.0f, 0.0f, 0.0f});
    // The list uses a carriage return and line feed here, and the map name must still come out as
    // plain "m1".
    WriteGameFile("resbase/graphic/mapcurve.txt", "m1\r\n");
    WriteGameFile(
        "map/track/m1.Matinee",
        TrackFile(EmbeddedAction("intro", keys, 2) + EmbeddedAction("outro", keys, 2), 2));
    LoadMapMatinee(&m_host.Resources);
    ASSERT_EQ(SMapTrackStore::STATE_READ, Store().GetState());
    SCameraAction* intro = Find("m1", "intro");
    ASSERT_NE(nullptr, intro);
    EXPECT_NE(nullptr, Find("m1", "outro"));
    EXPECT_EQ("m1", intro->GetMapName());
    EXPECT_EQ(2, intro->GetKeyPointCount());
    EXPECT_EQ(nullptr, intro->GetCamera());

    // As the facade binds its tracks: with its parts.
    Store().ForEachAction([](SGraphicObject* action) { TSceneHost::Adopt(action); });
    PostLoadMapMatinee(&m_host.Resources);
    EXPECT_EQ(m_camera.get(), intro->GetCamera());
    intro->SeekTo(0.5f, 0.5f);
    EXPECT_NEAR(150.0f, m_camera->GetPosition(1).x, 1e-2f);
}

// A broken object hides where the next one starts, so "after" is lost although its bytes are
// valid. The loss stays within the file: "first" is kept and map m2 loads normally.
TEST_F(SCameraTrackLoadTest, AKeyPointWithAnUnknownSubActionStopsTheTrackAfterTheActionsBefore)
{
    TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
    key->SetName("bad");
    TWriteArchive common;
    SSceneNode::SerializeNodePart(key.get(), common);
    TKeyBody body;
    body.subActions = TU32(1) + SubAction("SNoSuchAction", 0.0f, 1.0f);
    // The entry is put together by hand, in the layout the engine's writer gives an embedded key,
    // because its sub-action names a class that cannot be created.
    const std::string badKey =
        TU32(1) + TStr("SCameraKeyPoint") + TStr("bad") + common.m_bytes + body.Bytes();
    const std::string goodKeys = EmbeddedKey("k0", {0.0f, 0.0f, 0.0f});
    WriteGameFile("resbase/graphic/mapcurve.txt", "m1\nm2\n");
    WriteGameFile("map/track/m1.Matinee", TrackFile(EmbeddedAction("first", goodKeys, 1) +
                                                        EmbeddedAction("broken", badKey, 1) +
                                                        EmbeddedAction("after", goodKeys, 1),
                                                    3));
    WriteGameFile("map/track/m2.Matinee", TrackFile(EmbeddedAction("other", goodKeys, 1), 1));
    LoadMapMatinee(&m_host.Resources);
    EXPECT_EQ(SMapTrackStore::STATE_READ, Store().GetState());
    EXPECT_NE(nullptr, Find("m1", "first"));
    EXPECT_EQ(nullptr, Find("m1", "broken"));
    EXPECT_EQ(nullptr, Find("m1", "after"));
    EXPECT_NE(nullptr, Find("m2", "other"));
}
} // namespace
