#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"

/// The state of one walk over a control data's damage key frames: the
/// control-data id (0: none) and the frame number to go on from. It names
/// key frames by number, never by address, so it stays safe when the set it
/// walked is replaced. Owned by its user (the skill module).
struct SSkillDmgKeyIter
{
    int32_t ctrlId = 0;
    uint32_t nextFrame = 0;
};

/// The cast-control data of every skill ("SkillCtrlCfg"): for each distinct
/// `skill_attr_cast_ctrl_id` of the skill template file, the data read from
/// "./settings/skill/data/<id>.sdd". Its Load reads the files itself; a
/// reload builds a new set. Built on the loading thread, read on the logic
/// thread; the records it hands out live as long as the set.
class SSkillCtrlSet : public ILogicCfg
{
public:
    /// Bytes of the read buffer; a larger file fails the load.
    static constexpr uint32_t READ_BUFFER_SIZE = 2 * 1024 * 1024;

    /// An empty set with the count 1.
    SSkillCtrlSet();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Reads the template file as a plain tab file and the control-data file of each id of 1
    /// or more once; a missing control-data file is skipped. 1, or 0 when the template file
    /// does not read, a control-data file is larger than READ_BUFFER_SIZE, does not read
    /// whole, does not parse or is not consumed exactly, or memory runs out. `previous` is not
    /// used.
    int32_t Load(ILogicCfg* previous) override;
    /// Nothing: Load reads the files.
    void ReadFile() override {}
    /// 0: the set's memory is not counted.
    uint32_t GetMemSize() override { return 0; }

    /// The data of control-data id `id` (owned by the set), or null.
    SSkillDDData* GetSkillDDData(int32_t id);
    /// Group `groupId` of that data, or null.
    SSkillDDDeferData* GetSkillDDeferData(int32_t id, int32_t groupId);
    /// The attacker key frame `frame` of that data, or null.
    SSkillDDTransKeyFrame* GetAtkerKeyFrameData(int32_t id, int32_t frame);
    /// The key frame `frame` of group `groupId` of that data, or null.
    SSkillDDTransKeyFrame* GetDeferKeyFrameData(int32_t id, int32_t groupId, int32_t frame);
    /// Starts a walk over the damage key frames of `id` in `iter`: on its lowest-frame attacker
    /// key frame when the data exists, else no walk (id 0).
    void ResetDmgKeyIter(SSkillDmgKeyIter* iter, int32_t id);
    /// The next attacker key frame with the damage flag at or after the walk's position, which
    /// moves past it; null without a walk, when the data is gone or at the end.
    SSkillDDTransKeyFrame* NextDmgKeyIter(SSkillDmgKeyIter* iter);
    /// ResetDmgKeyIter on the program's one damage-key walk, which the skill module keeps:
    /// every caller shares it, so a second reset restarts it. Nothing without the skill module.
    void ResetDmgKeyIter(int32_t id);
    /// NextDmgKeyIter on the program's one walk; null without the skill module.
    SSkillDDTransKeyFrame* NextDmgKeyIter();
    /// The number of control-data ids held.
    int32_t GetDataNum() const { return static_cast<int32_t>(m_data.size()); }

protected:
    ~SSkillCtrlSet() override;

private:
    /// Reads and parses the file of `id` with the buffer; 1 when stored or the file is missing,
    /// 0 when it is malformed.
    int32_t LoadFile(int32_t id, uint8_t* buffer);

    std::atomic<int32_t> m_refCount{1};
    std::map<int32_t, SSkillDDData> m_data;
};

/// The creator of "SkillCtrlCfg".
class SSkillCtrlSetCreator : public ILogicCfgCreator
{
public:
    /// A new, empty SSkillCtrlSet (count 1, caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "SkillCtrlCfg".
    static SSkillCtrlSetCreator* GetInstance();
};

/// The skill control table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SSkillCtrlSet* SGetSkillCtrlSet();
