/*
 * Checks how a numbered family of tables is registered from a path pattern and a name pattern, and
 * how its readers are found by member id. Files are written first, because RegisterAll decides by
 * them which members to register. Loading then goes through the registry and ends in CreateAt with
 * each member's own path. Ids run from 1 to 5 here, while reader arrays start at 0, so member 2
 * sits in slot 1.
 */
#include "client/logic/config/STabConfigFamily.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/STabConfigHelper.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
// A family table with one int column "v".
class TFamilyCreator : public STabConfigFamilyCreator
{
public:
    TFamilyCreator() { DecColInt("v"); }
    // One column declaration serves every member. The recorded paths show which members were built
    // and in what order.
    ILogicCfg* CreateAt(const char* path) override
    {
        paths.emplace_back(path);
        return new STabConfigHelper(path, &m_dec);
    }
    std::vector<std::string> paths;
};

class STabConfigFamilyTest : public TCoreCfgFixture
{
protected:
    // The file of member n with the value n * 10.
    static void WriteMember(int32_t n)
    {
        // Column name, an empty flag row, then one data row: member 2 gets the value 20.
        WriteGameFile("settings/fam/" + std::to_string(n) + ".txt",
                      Rows({"v", "", std::to_string(n * 10)}));
    }

    // -100 stands for a null table; it differs from every member value and from the -1 that GetInt
    // gives for a missing cell.
    static int32_t ValueOf(ILogicCfg* table)
    {
        return table ? static_cast<STabConfigHelper*>(table)->GetInt(0, 0) : -100;
    }

    TFamilyCreator m_declaring;
};

TEST_F(STabConfigFamilyTest, SparseFamilyRegistersEveryMemberWhoseFileExists)
{
    WriteMember(2);
    WriteMember(4);
    STabConfigFamily family(&m_declaring, 5, "./settings/fam/%d.txt", "fam%d",
                            STabConfigFamily::SPARSE, 0);
    ASSERT_EQ(family.RegisterAll(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"fam2", "fam4"}));
    // Every member carries its path, registered or not.
    EXPECT_STREQ(family.GetMember(3)->GetFilePath(), "./settings/fam/3.txt");
    ASSERT_EQ(m_registry->LoadAll(), 1);
    // Both tables were built by the declaring creator on their own paths.
    EXPECT_EQ(m_declaring.paths,
              (std::vector<std::string>{"./settings/fam/2.txt", "./settings/fam/4.txt"}));

    ILogicCfgReader* readers[5];
    family.FetchReaders(readers, &SGetClientCfgReaders()->taken);
    EXPECT_EQ(readers[0], nullptr);
    EXPECT_NE(readers[1], nullptr);
    EXPECT_EQ(readers[2], nullptr);
    EXPECT_EQ(SGetClientCfgReaders()->taken.size(), 2u);
    EXPECT_EQ(ValueOf(family.Lookup(readers, 2)), 20);
    EXPECT_EQ(ValueOf(family.Lookup(readers, 4)), 40);
    // Ids outside 1 to 5 and members without a file give the same null, so callers need one check.
    for (int32_t id : {-1, 0, 1, 3, 5, 6})
        EXPECT_EQ(family.Lookup(readers, id), nullptr) << id;
    EXPECT_EQ(family.Lookup(nullptr, 2), nullptr);

    // A second fetch reuses the readers taken before.
    ILogicCfgReader* again[5];
    family.FetchReaders(again, &SGetClientCfgReaders()->taken);
    EXPECT_EQ(again[1], readers[1]);
    EXPECT_EQ(SGetClientCfgReaders()->taken.size(), 2u);

    family.ClearReaders(readers);
    for (ILogicCfgReader* reader : readers)
        EXPECT_EQ(reader, nullptr);
}

// File 3 is the gap: member 4 has a file but is not reached.
TEST_F(STabConfigFamilyTest, ContiguousFamilyStopsAtTheFirstFileThatDoesNotOpen)
{
    WriteMember(1);
    WriteMember(2);
    WriteMember(4);
    STabConfigFamily family(&m_declaring, 5, "./settings/fam/%d.txt", "fam%d",
                            STabConfigFamily::CONTIGUOUS, 1);
    ASSERT_EQ(family.RegisterAll(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"fam1", "fam2"}));
}

// Same files and same outcome as the test above, with the mode that goes by whether the path is
// found.
TEST_F(STabConfigFamilyTest, ContiguousExistingFamilyStopsAtTheFirstPathNotFound)
{
    WriteMember(1);
    WriteMember(2);
    WriteMember(4);
    STabConfigFamily family(&m_declaring, 5, "./settings/fam/%d.txt", "fam%d",
                            STabConfigFamily::CONTIGUOUS_EXISTING, 1);
    ASSERT_EQ(family.RegisterAll(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"fam1", "fam2"}));
}

// The name fam3 is already taken. Member 1 registers, 2 is skipped for want of a file, 3 is
// refused, and 4 is not tried although its file exists. Member 1 stays registered after the
// failure.
TEST_F(STabConfigFamilyTest, FailedRegistrationStopsTheFamily)
{
    WriteMember(1);
    WriteMember(3);
    WriteMember(4);
    TCountedCreator other;
    ASSERT_EQ(m_registry->Register("fam3", &other, 0), 1);
    STabConfigFamily family(&m_declaring, 5, "./settings/fam/%d.txt", "fam%d",
                            STabConfigFamily::SPARSE, 0);
    EXPECT_EQ(family.RegisterAll(), 0);
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"fam3", "fam1"}));
}

TEST_F(STabConfigFamilyTest, NothingIsRegisteredWithoutARegistry)
{
    WriteMember(1);
    SSetLogicCfgMgr(nullptr);
    STabConfigFamily family(&m_declaring, 5, "./settings/fam/%d.txt", "fam%d",
                            STabConfigFamily::SPARSE, 0);
    EXPECT_EQ(family.RegisterAll(), 0);
    // Only the global pointer was cleared; it is restored before the test ends.
    SSetLogicCfgMgr(m_registry);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
}

TEST_F(STabConfigFamilyTest, FamilyWithoutFilesRegistersNothingAndSucceeds)
{
    STabConfigFamily family(&m_declaring, 5, "./settings/fam/%d.txt", "fam%d",
                            STabConfigFamily::SPARSE, 0);
    // No files is a success with nothing to do, unlike a missing registry, which gives 0.
    EXPECT_EQ(family.RegisterAll(), 1);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
    // Ids start at 1, so 0 and 6 lie just outside a family of five.
    EXPECT_EQ(family.GetMember(0), nullptr);
    EXPECT_EQ(family.GetMember(6), nullptr);
}
} // namespace
