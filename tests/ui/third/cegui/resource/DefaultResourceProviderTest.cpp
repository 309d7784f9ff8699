/*
 * Checks how the resource provider turns a file name and a group into a path, loads the bytes and
 * lists a group's files. Tests write real files into a temporary directory, point a group at it,
 * and then look at the filled container and at the recorded log messages. Failures show up as a
 * log message and an empty container. The last test covers the default groups, which are shared
 * static state.
 */
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/RawDataContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::DefaultResourceProvider;
using CEGUI::RawDataContainer;
using CEGUI::String;

// Gives each test its own directory, provider and log recorder, so neither files nor messages
// carry over.
class DefaultResourceProviderTest : public ::testing::Test
{
protected:
    void Write(const std::string& path, const std::string& bytes)
    {
        // An output stream does not create directories, so the parents must exist first.
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
        // statement, so the file is complete before a test loads it.
        std::ofstream(dir / path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    TTempDir dir;
    DefaultResourceProvider provider;
    TRecordingLogRoute log;
};

TEST_F(DefaultResourceProviderTest, GroupDirectoriesGetASlashAndIgnoreEmptyOnes)
{
    provider.setResourceGroupDirectory("layouts", "fixtures/layouts");
    EXPECT_EQ(provider.getResourceGroupDirectory("layouts"), "fixtures/layouts/");
    provider.setResourceGroupDirectory("looks", "fixtures/looks/");
    EXPECT_EQ(provider.getResourceGroupDirectory("looks"), "fixtures/looks/");
    // An empty directory does not overwrite the one already set.
    provider.setResourceGroupDirectory("layouts", "");
    EXPECT_EQ(provider.getResourceGroupDirectory("layouts"), "fixtures/layouts/");

    RawDataContainer data;
    // No such file exists; the message shows the path joined from directory and name.
    provider.loadRawDataContainer("a.layout", data, "layouts");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "DefaultResourceProvider::load - fixtures/layouts/a.layout does not exist");
    EXPECT_EQ(data.getDataPtr(), nullptr);
}

TEST_F(DefaultResourceProviderTest, LoadsWholeFilesZeroTerminated)
{
    // The explicit length of 5 keeps the embedded zero; without it the string would end after
    // "ab".
    Write("g/five.txt", std::string("ab\0cd", 5));
    provider.setResourceGroupDirectory("g", dir / "g");
    RawDataContainer data;
    provider.loadRawDataContainer("five.txt", data, "g");
    ASSERT_NE(data.getDataPtr(), nullptr);
    ASSERT_EQ(data.getSize(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getDataPtr()), 5),
              std::string("ab\0cd", 5));
    // The terminator sits one past the data and is not counted in the size.
    EXPECT_EQ(data.getDataPtr()[5], 0);
    provider.unloadRawDataContainer(data);
    EXPECT_EQ(data.getDataPtr(), nullptr);
    EXPECT_EQ(data.getSize(), 0u);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DefaultResourceProviderTest, EmptyGroupMeansTheDefaultGroupAndUnknownMeansTheBareName)
{
    Write("d/x.txt", "x");
    provider.setResourceGroupDirectory("dflt", dir / "d");
    provider.setDefaultResourceGroup("dflt");
    RawDataContainer data;
    // The empty group falls back to "dflt", which leads to d/x.txt.
    provider.loadRawDataContainer("x.txt", data, "");
    EXPECT_EQ(data.getSize(), 1u);

    RawDataContainer bare;
    // A group without a directory adds no prefix, so the full path in the name is used as it
    // stands.
    const std::string path = dir / "d/x.txt";
    provider.loadRawDataContainer(String(path), bare, "unknown");
    EXPECT_EQ(bare.getSize(), 1u);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DefaultResourceProviderTest, FailuresLogAndLoadNothing)
{
    RawDataContainer data;
    // Both failures use the same container, which must stay empty throughout.
    provider.loadRawDataContainer("", data, "");
    provider.setResourceGroupDirectory("g", dir.Path());
    provider.loadRawDataContainer(".", data, "g"); // a directory is no file
    const std::vector<std::string> expected = {
        "DefaultResourceProvider::load - Filename supplied for data loading must be valid",
        "DefaultResourceProvider::load - " + dir.Path() + "/. does not exist",
    };
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_EQ(data.getDataPtr(), nullptr);
    EXPECT_EQ(data.getSize(), 0u);
}

TEST_F(DefaultResourceProviderTest, ListsMatchingFileNamesOfOneGroup)
{
    Write("s/a.imageset", "");
    Write("s/b.imageset", "");
    Write("s/c.font", "");
    // A directory whose name matches the pattern, with a matching file inside: neither may be
    // listed.
    Write("s/sub.imageset/inner.imageset", "");
    provider.setResourceGroupDirectory("schemes", dir / "s");
    // Matches are appended behind existing entries, and the returned count covers only the new
    // ones: 2 returned, 3 in the vector.
    std::vector<String> names{"kept"};
    EXPECT_EQ(provider.getResourceGroupFileNames(names, "*.imageset", "schemes"), 2u);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "kept");
    // Sorted first, so that the test does not depend on the order in which the directory is
    // listed.
    std::vector<std::string> found = {names[1].c_str(), names[2].c_str()};
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.imageset", "b.imageset"}));
}

TEST(DefaultResourceGroupsTest, StartEmptyAndResolveAnEmptyGroup)
{
    using CEGUI::DefaultResourceGroups;
    // Holds only while no earlier test in the process has left a group set.
    for (int kind = 0; kind < DefaultResourceGroups::KindCount; ++kind)
        EXPECT_EQ(DefaultResourceGroups::get(static_cast<DefaultResourceGroups::Kind>(kind)), "");
    DefaultResourceGroups::set(DefaultResourceGroups::Font, "fonts");
    EXPECT_EQ(DefaultResourceGroups::resolve(DefaultResourceGroups::Font, ""), "fonts");
    EXPECT_EQ(DefaultResourceGroups::resolve(DefaultResourceGroups::Font, "other"), "other");
    EXPECT_EQ(DefaultResourceGroups::get(DefaultResourceGroups::WindowManager), "");
    // Put back to empty because the setting outlives this test.
    DefaultResourceGroups::set(DefaultResourceGroups::Font, "");
}
} // namespace
