#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"

/// The NPC animation names and groups ("Anicfgs"): the animation name of
/// every action id 0 to 139 from "./settings/npc/res/aniname.txt", a name
/// index back to the id, and the numbers of the animation groups of
/// "./settings/npc/res/anigroup.txt". Built on the loading thread, read
/// without locks afterwards; the count changes atomically.
class SNpcAniCfgSet : public ILogicCfg
{
public:
    /// The action ids 0 to ANI_COUNT - 1; ANI_COUNT itself means none.
    static constexpr int32_t ANI_COUNT = 140;
    /// The longest animation or group name kept; longer cells are cut.
    static constexpr int32_t NAME_MAX_LEN = 255;

    /// An empty table with the count 1.
    SNpcAniCfgSet();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Reads both files (the previous table is not used); 1, or 0 when either does not open.
    int32_t Load(ILogicCfg* previous) override;
    /// Does nothing: Load reads the files.
    void ReadFile() override;
    /// Always 0.
    uint32_t GetMemSize() override;

    /// The animation name of the action id; "" outside 0 to ANI_COUNT - 1.
    const char* GetAniName(int32_t id) const;
    /// 1 with the action id of the name in `id` (when given); 0 for a null or unknown name.
    int32_t FindAniId(const char* name, int32_t* id) const;
    /// The group number of the name; -1 for a null, empty or unknown name.
    int32_t FindGroup(const char* name) const;
    /// The number of groups.
    int32_t GetGroupCount() const { return m_groupCount; }

protected:
    ~SNpcAniCfgSet() override;

private:
    int32_t LoadNames();
    int32_t LoadGroups();

    std::string m_aniNames[ANI_COUNT];
    std::map<std::string, int32_t> m_aniIds;
    std::map<std::string, int32_t> m_groups;
    int32_t m_groupCount = 0;
    std::atomic<int32_t> m_refCount{1};
};

/// The creator of "Anicfgs": makes empty SNpcAniCfgSet tables.
class SNpcAniCfgCreator : public ILogicCfgCreator
{
public:
    /// A new, empty SNpcAniCfgSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "Anicfgs".
    static SNpcAniCfgCreator* GetInstance();
};

/// The animation names and groups held by the core's reader (borrowed), null while the reader
/// is missing or holds no table.
SNpcAniCfgSet* SGetNpcAniCfgSet();
