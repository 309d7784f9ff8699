/*
 * Checks a store that keeps named secrets in one file called "secrets" inside a given folder.
 * Values go in through one store object and are read through a second one on the same folder,
 * which proves that they reached the disk.
 */
#include "ui/gameui/config/SFileSecretStore.h"

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
mode_t SecretFileMode(const std::string& path)
{
    // Strips the file type and keeps the permission bits. A path that stat cannot read gives 0,
    // which matches neither expected mode.
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(SFileSecretStoreTest, KeepsSecretsByNameInAPrivateFile)
{
    TTempDir dir;
    const std::string folder = dir / "users";
    SFileSecretStore store(folder);
    std::string value = "kept";
    // A missing name returns 0 and must leave the caller's string as it was.
    EXPECT_EQ(0, store.Get("a.cfg", &value));
    EXPECT_EQ("kept", value);
    EXPECT_FALSE(TPathExists(folder)); // reading creates nothing

    ASSERT_EQ(1, store.Set("a.cfg", "p<&\"'"));
    ASSERT_EQ(1, store.Set("/1234/b.cfg", "other"));
    ASSERT_EQ(1, store.Set("a.cfg", "new"));
    EXPECT_EQ(folder + "/secrets", store.GetPath());
    EXPECT_EQ(0700u, SecretFileMode(folder));
    EXPECT_EQ(0600u, SecretFileMode(store.GetPath()));

    SFileSecretStore again(folder);
    ASSERT_EQ(1, again.Get("a.cfg", &value));
    EXPECT_EQ("new", value);
    ASSERT_EQ(1, again.Get("/1234/b.cfg", &value));
    EXPECT_EQ("other", value);

    EXPECT_EQ(1, again.Erase("a.cfg"));
    // Erasing a name that was not stored counts as success too.
    EXPECT_EQ(1, again.Erase("never"));
    EXPECT_EQ(0, again.Get("a.cfg", &value));
    EXPECT_EQ(1, again.Get("/1234/b.cfg", &value));
    EXPECT_EQ(std::string::npos, TReadFileBytes(store.GetPath()).find("new"));
}
} // namespace
