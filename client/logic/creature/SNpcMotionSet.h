#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "client/logic/creature/SMotionRecord.h"
#include "engine/base/core/SLinearMemPool.h"

class SNpcAniCfgSet;

/// The motion data of the NPC figures ("MotionCfg"): one slot per data row of
/// "./settings/npc/npcfigures.txt" (figure id n in slot n - 1), filled from
/// the figure's "./settings/npc/motion/<npc_figure_res>.sct", and the named
/// motion lines of "./settings/npc/motion/moveline.sct". Only the animations
/// of the first animation group ("Anicfgs" group 0) are kept. Files are read
/// up to their first MiB; malformed parts leave their animations out, and
/// nothing is logged. Its load reads "Anicfgs", registered before it. Built
/// on the loading thread, read without locks afterwards (the skill tuning
/// edits key frames in place on the logic thread); the count changes
/// atomically.
class SNpcMotionSet : public ILogicCfg
{
public:
    /// Animation ids 0 to ANI_COUNT - 1.
    static constexpr int32_t ANI_COUNT = 140;
    /// Bytes of a page of the record pool.
    static constexpr int32_t RECORD_PAGE_SIZE = 5120;
    /// The most bytes read of one motion file.
    static constexpr int32_t READ_BUFFER_SIZE = 0x100000;

    /// An empty table with the count 1.
    SNpcMotionSet();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Reads the figures' motion files and the motion lines (the previous table is not used);
    /// 1, also when files are missing or malformed; 0 only without "Anicfgs" or npcfigures.txt
    /// (or without memory for the read buffer).
    int32_t Load(ILogicCfg* previous) override;
    /// Does nothing: Load reads the files.
    void ReadFile() override;
    /// Always 0.
    uint32_t GetMemSize() override;

    /// The motion of animation `aniId` of figure `figureId` (borrowed, valid while the table
    /// lives); null when the id is outside 0 to 139, the figure outside 1 to the slot count, the
    /// animation is absent or marked empty, or its frame count is 0.
    SMotionRecord* GetMotion(int32_t figureId, int32_t aniId) const;
    /// Motion lines are kept but nothing uses them: always -1.
    int32_t FindMoveLine(int32_t resId, int32_t aniId, int32_t figurePart) const;
    /// The number of figure slots.
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_slots.size()); }
    /// The number of motion-line records (the line count of moveline.sct, bounded by its size).
    int32_t GetLineCount() const { return m_lineCount; }
    /// The motion line of that name, or null.
    const SMotionRecord* GetLine(const char* name) const;

    /// Parses a figure's motion file held in memory (`size` bytes, below 2 GiB) into the slot of
    /// figure `figureId` with the animation ids and groups of `aniCfg`; nothing for a figure
    /// outside 1 to the slot count. Load does this for every figure file.
    void ParseFigure(int32_t figureId, const uint8_t* data, int64_t size,
                     const SNpcAniCfgSet* aniCfg);
    /// Replaces the motion lines with those of a moveline file held in memory (`size` bytes,
    /// below 2 GiB); none for a file shorter than its head. Load does this for moveline.sct.
    void ParseMoveLines(const uint8_t* data, int64_t size);

protected:
    ~SNpcMotionSet() override;

private:
    /// The motions of one figure by animation id.
    struct Slot
    {
        SMotionRecord* records[ANI_COUNT] = {};
        /// Set when the file has the animation with a frame count of 0.
        uint8_t empty[ANI_COUNT] = {};
    };

    void LoadFigure(Slot* slot, const char* res, const SNpcAniCfgSet* aniCfg, uint8_t* buffer);
    void ParseFigureFile(Slot* slot, const uint8_t* data, int64_t size,
                         const SNpcAniCfgSet* aniCfg);
    int32_t ParseAnimation(Slot* slot, uint32_t version, int32_t group, const uint8_t* data,
                           int64_t size, const SNpcAniCfgSet* aniCfg);
    SMotionRecord* TakeRecord(Slot* slot, int32_t aniId);
    void ClearMoveLines();
    int32_t ParseMoveLine(uint32_t version, const uint8_t* data, int64_t size);
    void DestroyRecords();

    std::vector<Slot> m_slots;
    std::unique_ptr<SMotionRecord[]> m_lines;
    int32_t m_lineCount = 0;
    int32_t m_nextLine = 0;
    std::map<std::string, int32_t> m_lineNames;
    SLinearMemPool m_pool{RECORD_PAGE_SIZE};
    std::atomic<int32_t> m_refCount{1};
};

/// The creator of "MotionCfg": makes empty SNpcMotionSet tables.
class SNpcMotionSetCreator : public ILogicCfgCreator
{
public:
    /// A new, empty SNpcMotionSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "MotionCfg".
    static SNpcMotionSetCreator* GetInstance();
};

/// The motions held by the core's reader (borrowed), null while the reader is missing or holds
/// no table.
SNpcMotionSet* SGetNpcMotionSet();
