/*
 * Drives the loading of camera actions from a list of map names and one track file per map, with
 * the files loose in a temporary directory or inside a zip package. A test writes its files, calls
 * Load, then compares the state, the counts, the stored actions and the logged lines. The state
 * becomes read only when the list has been walked to its end; until then lookups give null and
 * post-loading does nothing. Damage in a file costs what lies behind it in that file, and later
 * maps still load unless the magic is wrong.
 */
#include "engine/base/resource/SMapTrackStore.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/resource/TTrackFiles.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
// The store is searched by the CRC of a name, so a test must hash the same characters as the list
// holds, without the closing zero byte.
uint32_t Key(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

class SMapTrackStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The paths used by the tests are relative, so the working directory has to move before a
        // file is written.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SSetCameraActionMapNameFunc(&TSetActionMapName);
    }
    // Clears the process-wide hooks. TearDown runs before the members are destroyed, so the
    // instance pointer is gone before the manager it points to.
    void TearDown() override
    {
        SSetCameraActionMapNameFunc(nullptr);
        m_manager.Shutdown();
        SPakfileMgr::SetInstance(nullptr);
    }

    SMapTrackStore& Store() { return *m_host.m_store; }

    TCameraAction* Find(const char* map, const char* action)
    {
        return static_cast<TCameraAction*>(Store().Find(Key(map), Key(action)));
    }

    void Load() { LoadMapMatinee(&m_host); }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    SPakfileMgr m_manager;
    TResourceHost m_host;
};

TEST_F(SMapTrackStoreTest, TracksFromAPackageAreReadOnceAndPostLoadedOnce)
{
    std::filesystem::create_directories("res");
    // The list mixes line ends and blank lines and must still give two maps. The third entry has
    // other capitals than the path built from the list, so it is found only if package names are
    // compared without regard to case.
    std::map<std::string, long> zipped = TMakeZip(
        "res/tracks.spk",
        {{"resbase/graphic/mapcurve.txt", "m1\r\n\r\nm2\n\r", 8},
         {"map/track/m1.Matinee",
          TTrackFile(TEmbeddedAction("a", 1, "bark") + TEmbeddedAction("b", 2, "bark"), 2), 8},
         {"Map/Track/M2.matinee", TTrackFile(TEmbeddedAction("c", 3), 1), 0}});
    ASSERT_EQ(zipped.size(), 3u);
    // The sections are found in this order only.
    TWriteFileBytes("paklist.txt",
                    "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                    "[AutoDownload]\r\n./autodownload\r\n[AutoDownloadDir]\r\n./download\r\n"
                    "[Paks]\r\ntracks.spk\r\n\r\n[Local]\r\n0\r\n");
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    // LoadMapMatinee is given no manager, so this instance must be set before Load.
    SPakfileMgr::SetInstance(&m_manager);

    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_NOT_READ);
    Load();
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_TRUE(m_host.TakeLines().empty());
    EXPECT_EQ(Store().GetMapCount(), 2u);
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 2u);
    EXPECT_EQ(Store().GetActionCount(Key("m2")), 1u);
    TCameraAction* a = Find("m1", "a");
    TCameraAction* b = Find("m1", "b");
    TCameraAction* c = Find("m2", "c");
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(a->m_value, 1u);
    EXPECT_EQ(c->m_value, 3u);
    EXPECT_EQ(a->m_mapName, "m1");
    EXPECT_EQ(c->m_mapName, "m2");
    EXPECT_EQ(Find("m2", "a"), nullptr);
    // The references of both actions are the one registry texture.
    ASSERT_NE(a->m_texture, nullptr);
    EXPECT_EQ(a->m_texture, b->m_texture);
    // One reference each from a and b, and one the registry keeps for itself.
    EXPECT_EQ(a->m_texture->GetRefCount(), 3u);
    // The store's own reference is the only one, so Find adds none.
    EXPECT_EQ(a->GetRefCount(), 1u);

    // Read once: a second call reads nothing.
    int made = TCameraAction::s_destroyed.load();
    Load();
    EXPECT_EQ(Find("m1", "a"), a);
    EXPECT_EQ(TCameraAction::s_destroyed.load(), made);
    EXPECT_TRUE(m_host.TakeLines().empty());

    PostLoadMapMatinee(&m_host);
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_POST_LOADED);
    PostLoadMapMatinee(&m_host);
    EXPECT_EQ(a->m_postLoads.load(), 1);
    EXPECT_EQ(b->m_postLoads.load(), 1);
    EXPECT_EQ(c->m_postLoads.load(), 1);
    // The facade turns 2 back into 1 when the actions must follow a new camera.
    Store().SetState(SMapTrackStore::STATE_READ);
    PostLoadMapMatinee(&m_host);
    EXPECT_EQ(a->m_postLoads.load(), 2);
}

// The second m1 costs a warning but does not stop the pass, so the state still becomes read. The
// blank line is skipped without a message.
TEST_F(SMapTrackStoreTest, AMapListedTwiceIsStoredOnce)
{
    TWriteTrackList("m1\r\n\r\nm1\r\n");
    TWriteTrack("m1", TTrackFile(TEmbeddedAction("a", 1), 1));
    Load();
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic Warning Map: m1 Is Already Loaded!"}));
    EXPECT_EQ(Store().GetMapCount(), 1u);
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 1u);
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
}

// Both objects are made, then the one with value 2 is released because its name is taken. The
// destroyed count is read right before Load, so the one more is the load's doing.
TEST_F(SMapTrackStoreTest, TheFirstActionOfANameStays)
{
    TWriteTrackList("m1");
    TWriteTrack("m1", TTrackFile(TEmbeddedAction("a", 1) + TEmbeddedAction("a", 2), 2));
    int before = TCameraAction::s_destroyed.load();
    Load();
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 1u);
    EXPECT_EQ(Find("m1", "a")->m_value, 1u);
    EXPECT_EQ(TCameraAction::s_destroyed.load(), before + 1);
}

// The first call stores m1, enters m2 without actions and stops, so there are 2 maps and m3 is
// untouched. The second call starts at the top again: m1 and m2 are known and only warned about,
// then m3 is read and the state becomes read with 3 maps. So m2 stays empty, because its name
// alone makes later calls pass it by.
TEST_F(SMapTrackStoreTest, AWrongMagicStopsTheListUntilTheNextCall)
{
    TWriteTrackList("m1\r\nm2\r\nm3\r\n");
    TWriteTrack("m1", TTrackFile(TEmbeddedAction("a", 1), 1));
    TWriteTrack("m2", TTrackFile(TEmbeddedAction("b", 2), 1, "KVLT"));
    TWriteTrack("m3", TTrackFile(TEmbeddedAction("c", 3), 1));
    Load();
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_NOT_READ);
    EXPECT_TRUE(m_host.TakeLines().empty());
    EXPECT_EQ(Store().GetMapCount(), 2u);
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 1u);
    EXPECT_EQ(Store().GetActionCount(Key("m2")), 0u);
    // Nothing is handed out before the tracks are read to their end.
    EXPECT_EQ(Find("m1", "a"), nullptr);
    PostLoadMapMatinee(&m_host);
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_NOT_READ);

    Load();
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic Warning Map: m1 Is Already Loaded!",
                                        "Tolvek Graphic Warning Map: m2 Is Already Loaded!"}));
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_EQ(Store().GetMapCount(), 3u);
    ASSERT_NE(Find("m3", "c"), nullptr);
    EXPECT_EQ(Find("m1", "a")->m_value, 1u);
    EXPECT_EQ(Find("m2", "b"), nullptr);
}

// Unlike a wrong magic, a missing file does not stop the pass. Its map is entered all the same, so
// mx is one of the 3 maps and has 0 actions.
TEST_F(SMapTrackStoreTest, AMissingTrackFileIsLoggedAndSkipped)
{
    TWriteTrackList("m1\nmx\nm2");
    TWriteTrack("m1", TTrackFile(TEmbeddedAction("a", 1), 1));
    TWriteTrack("m2", TTrackFile(TEmbeddedAction("b", 2), 1));
    Load();
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{
                  "Tolvek Graphic LoadMapMatinee: map/track/mx.Matinee Load Failed!"}));
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_EQ(Store().GetMapCount(), 3u);
    EXPECT_EQ(Store().GetActionCount(Key("mx")), 0u);
    EXPECT_NE(Find("m2", "b"), nullptr);
}

// No list and a list of zero bytes both leave the state at not read, so a later call tries again.
// A list of nothing but line ends does count as read, with 0 maps.
TEST_F(SMapTrackStoreTest, AMissingOrEmptyListIsTriedAgainLater)
{
    Load();
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_NOT_READ);
    TWriteTrackList("");
    Load();
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_NOT_READ);
    EXPECT_EQ(Store().GetMapCount(), 0u);
    TWriteTrackList("\r\n\r\n");
    Load();
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_EQ(Store().GetMapCount(), 0u);
    EXPECT_TRUE(m_host.TakeLines().empty());

    // Without a host or store nothing happens.
    LoadMapMatinee(nullptr);
    PostLoadMapMatinee(nullptr);
}

// The count of 3 covers the plain object, the null object and the action. The first two must use
// up exactly their own bytes, or the action behind them would be read from the wrong place.
TEST_F(SMapTrackStoreTest, ObjectsOtherThanActionsArePassedOver)
{
    TPlainResource* plain =
        static_cast<TPlainResource*>(SCRuntime::CreateObjectByName("TPlainResource"));
    plain->SetName("p");
    TWriteArchive other;
    SWriteEmbeddedObject(other, plain);
    SWriteEmbeddedObject(other, nullptr);
    plain->Release();
    // Taken after the Release above, so the one more destroyed object is the copy made by the
    // load.
    int plainBefore = TPlainResource::s_destroyed.load();
    TWriteTrackList("m1");
    // An empty second text: the count follows the first text at once.
    TWriteTrack("m1", TTrackFile(other.m_bytes + TEmbeddedAction("a", 1), 3, "TLVK", "cam", ""));
    Load();
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 1u);
    EXPECT_EQ(Find("m1", "a")->m_value, 1u);
    EXPECT_EQ(TPlainResource::s_destroyed.load(), plainBefore + 1);
    EXPECT_TRUE(m_host.TakeLines().empty());
}

// The file claims 4,294,967,295 objects and holds two. The loop ends with the data, before a read
// has failed, so nothing is logged.
TEST_F(SMapTrackStoreTest, ACorruptCountEndsAtTheEndOfTheFile)
{
    TWriteTrackList("m1");
    TWriteTrack("m1", TTrackFile(TEmbeddedAction("a", 1) + TEmbeddedAction("b", 2), 0xFFFFFFFFu));
    Load();
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 2u);
    EXPECT_TRUE(m_host.TakeLines().empty());
}

// Object a is read, then the next read finds no data although the stated 1,000,000 bytes are not
// reached. The end-of-file check cannot stop this loop, so the failed read has to; otherwise it
// would run on towards the count of 100,000.
TEST_F(SMapTrackStoreTest, ATrackEntryShorterThanItsStoredSizeEndsAtItsFirstFailedRead)
{
    // The package says the track file is longer than its data, and the file's count lies: reads
    // past the data fail while the entry's position is still before its stated end.
    std::filesystem::create_directories("res");
    const std::string track = "map/track/m1.Matinee";
    ASSERT_EQ(TMakeZip("res/tracks.spk",
                       {{"resbase/graphic/mapcurve.txt", "m1\r\nm2\r\n", 8},
                        {track, TTrackFile(TEmbeddedAction("a", 1), 100000), 8},
                        {"map/track/m2.Matinee", TTrackFile(TEmbeddedAction("c", 3), 1), 8}})
                  .size(),
              3u);
    std::string package = TReadFileBytes("res/tracks.spk");
    // Its central record: the name follows the record's 46 bytes.
    size_t record = package.find(track, package.find(std::string("PK\x01\x02", 4)));
    ASSERT_NE(record, std::string::npos);
    // The name also stands in the local header earlier in the package, which is why the search
    // began at the first central signature. The check below confirms the step back before bytes
    // are changed.
    record -= 46;
    ASSERT_EQ(package.compare(record, 4, std::string("PK\x01\x02", 4)), 0);
    TPut32(package, record + 24, 1000000); // the uncompressed size
    TWriteFileBytes("res/tracks.spk", package);
    TWriteFileBytes("paklist.txt",
                    "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                    "[AutoDownload]\r\n./autodownload\r\n[AutoDownloadDir]\r\n./download\r\n"
                    "[Paks]\r\ntracks.spk\r\n\r\n[Local]\r\n0\r\n");
    ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    SPakfileMgr::SetInstance(&m_manager);

    Load();
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{
                  "Tolvek Graphic LoadMapMatinee: map/track/m1.Matinee Load Failed!"}));
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_EQ(Store().GetActionCount(Key("m1")), 1u);
    ASSERT_NE(Find("m1", "a"), nullptr);
    EXPECT_EQ(Find("m1", "a")->m_value, 1u);
    EXPECT_NE(Find("m2", "c"), nullptr);
}

TEST_F(SMapTrackStoreTest, AnUnreadableObjectEndsItsFileAndKeepsWhatWasRead)
{
    TWriteTrackList("m1\r\nm2\r\n");
    // A hand-built object of a class that cannot be created. Reading stops at it, so b behind it
    // is lost while a before it stays.
    std::string unknown = TU32(1) + TStr("SNoSuchClass") + TStr("z") + TU32(0);
    TWriteTrack("m1", TTrackFile(TEmbeddedAction("a", 1) + unknown + TEmbeddedAction("b", 2), 3));
    TWriteTrack("m2", TTrackFile(TEmbeddedAction("c", 3), 1));
    Load();
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{
                  "Tolvek Graphic LoadMapMatinee: map/track/m1.Matinee Load Failed!"}));
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_NE(Find("m1", "a"), nullptr);
    EXPECT_EQ(Find("m1", "b"), nullptr);
    EXPECT_NE(Find("m2", "c"), nullptr);
}

// A cut name would stand for a different path, so the load fails with the full name in the
// message, and m2 is still read.
TEST_F(SMapTrackStoreTest, AMapNameTooLongForAPathIsLoggedNotCut)
{
    std::string name(300, 'm');
    TWriteTrackList(name + "\r\nm2\r\n");
    TWriteTrack("m2", TTrackFile(TEmbeddedAction("c", 3), 1));
    Load();
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic LoadMapMatinee: map/track/" + name +
                                        ".Matinee Load Failed!"}));
    EXPECT_EQ(Store().GetState(), SMapTrackStore::STATE_READ);
    EXPECT_NE(Find("m2", "c"), nullptr);
}
} // namespace
