#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"

class SNpcAniCfgSet;
class SNpcFigureSet;
class SIniFile;
class STabRFile;

/// The common effect and model names of "./settings/npc/res/common.ini", section `Data`.
struct SNpcResCommon
{
    /// Bytes of each name, terminator included; longer values are cut.
    static constexpr int32_t NAME_SIZE = 64;
    /// The keys "CommonProfSimpResName0" to "CommonProfSimpResName3".
    static constexpr int32_t PROF_COUNT = 4;

    char lvUpEFName[NAME_SIZE] = {};                        ///< `LvUpEFName`
    char runTargetEFName[NAME_SIZE] = {};                   ///< `RunTargetEFName`
    char catchTagFmt[NAME_SIZE] = {};                       ///< `CatchTagFmt`
    char catchedTagFmt[NAME_SIZE] = {};                     ///< `CatchedTagFmt`
    char jumpBeginEFName[NAME_SIZE] = {};                   ///< `JumpBeginEFName`
    char jumpEndEFNameL[NAME_SIZE] = {};                    ///< `JumpEndEFNameL`
    char hurtEFLName[NAME_SIZE] = {};                       ///< `HurtEFLName`
    char hurtEFRName[NAME_SIZE] = {};                       ///< `HurtEFRName`
    char commonRevEFName[NAME_SIZE] = {};                   ///< `CommonRevEFName`
    char commonHardHurtEFName[NAME_SIZE] = {};              ///< `CommonHardHurtEFName`
    char commonBloodSound[NAME_SIZE] = {};                  ///< `CommonBloodSound`
    char commonFellSoundName[NAME_SIZE] = {};               ///< `CommonFellSoundName`
    char commonNormalFaceName[NAME_SIZE] = {};              ///< `CommonNormalFaceName`
    char commonFightFaceName[NAME_SIZE] = {};               ///< `CommonFightFaceName`
    char commonBlurEFName[NAME_SIZE] = {};                  ///< `CommonBlurEFName`, never cut
    char commonKeepEFName[NAME_SIZE] = {};                  ///< `CommonKeepEFName`
    char commonRideTagName[NAME_SIZE] = {};                 ///< `CommonRideTagName`
    char commonRideSeatName[NAME_SIZE] = {};                ///< `CommonRideSeatName`
    char commonNpcSimpResName[NAME_SIZE] = {};              ///< `CommonNpcSimpResName`
    char commonProfSimpResName[PROF_COUNT][NAME_SIZE] = {}; ///< "CommonProfSimpResName%d"
    int32_t cityCameraMovie = 0;                            ///< `CityCameraMovie`
};

/// A body-effect row of "./settings/npc/res/bodyef.txt"; ids are the 1-based data rows.
struct SNpcBodyEF
{
    int32_t pos = 0;       ///< `body_ef_pos`, 0 to 4
    int32_t type = 0;      ///< `body_ef_type`: 0 attached effect, 1 script, 2 effect over the UI
    char resName[64] = {}; ///< `body_ef_resname`
    /// `body_ef_offset_x`, `_y`, `_z`; for type 2 x and y are thousandths of the screen and a
    /// non-zero z is a flag.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t offsetZ = 0;
    char scriptAdd[512] = {}; ///< `body_ef_script_add`
    char scriptRmv[512] = {}; ///< `body_ef_script_rmv`
};

/// A model-part record of a figure's part file; record numbers are 1-based.
struct SNpcFigurePart
{
    char resName[64] = {};    ///< `figure_resname`
    int32_t actionGroup = -1; ///< the group number of `figure_afact`, -1 for none
    /// Part 4 only: the 1-based figure row whose `npc_figure_res` is `resName`, 0 when none.
    int32_t figureId = 0;
    char desc[64] = {}; ///< `figure_desc`
};

/// The NPC model resources ("NpcRes"): the common names of common.ini, the
/// six part names of figuredesc.txt, the model-part records of every figure
/// that has a part-0 file, and the body-effect rows. Its load reads the tables
/// "Anicfgs" and "NpcFigure", registered before it. Built on the loading
/// thread, read without locks afterwards; the count changes atomically.
class SNpcResSet : public ILogicCfg
{
public:
    /// Parts 0 to PART_COUNT - 1.
    static constexpr int32_t PART_COUNT = 6;
    /// Bytes of a part name, terminator included.
    static constexpr int32_t PART_NAME_SIZE = 64;

    /// The records of one figure: one array per part.
    struct SFigurePartSet
    {
        std::vector<SNpcFigurePart> parts[PART_COUNT];
    };

    /// An empty table with the count 1.
    SNpcResSet();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Reads common.ini, figuredesc.txt, the figures' part files and bodyef.txt in that order
    /// (the previous table is not used); 1, or 0 at the first of those files that does not open
    /// or when "Anicfgs", "NpcFigure" or npcfigures.txt is missing.
    int32_t Load(ILogicCfg* previous) override;
    /// Does nothing: Load reads the files.
    void ReadFile() override;
    /// Always 0.
    uint32_t GetMemSize() override;

    /// The name of part 0 to 5 ("" when figuredesc.txt has no row for it); null outside.
    const char* GetPartName(int32_t part) const;
    /// Record `record` (1-based) of the part of the figure; null when the number is 0 or past
    /// the part's records, the figure has no part set or the part is outside 0 to 5.
    const SNpcFigurePart* GetFigurePart(uint32_t figureId, int32_t part, int32_t record) const;
    /// The body-effect row of id 1 to the row count; null otherwise.
    const SNpcBodyEF* GetBodyEFRow(int32_t id) const;
    /// The number of body-effect rows.
    int32_t GetBodyEFCount() const { return static_cast<int32_t>(m_bodyEFs.size()); }
    /// The common names of common.ini.
    const SNpcResCommon& GetCommon() const { return m_common; }

protected:
    ~SNpcResSet() override;

private:
    int32_t LoadCommon();
    /// Empties the loading effect's name, with one log line, when common.ini's is too long.
    void CheckBlurEFName(SIniFile& ini);
    int32_t LoadPartNames();
    int32_t LoadFigureParts();
    void LoadFigure(uint32_t figureId, const char* res, const SNpcAniCfgSet* aniCfg);
    void LoadPart(const STabRFile& table, const SNpcAniCfgSet* aniCfg,
                  std::vector<SNpcFigurePart>* records);
    void FillFigureIds(const SNpcFigureSet* figures);
    int32_t LoadBodyEFs();

    SNpcResCommon m_common;
    std::vector<SNpcBodyEF> m_bodyEFs;
    std::map<uint32_t, SFigurePartSet> m_figureParts;
    char m_partNames[PART_COUNT][PART_NAME_SIZE] = {};
    std::atomic<int32_t> m_refCount{1};
};

/// The creator of "NpcRes": makes empty SNpcResSet tables.
class SNpcResSetCreator : public ILogicCfgCreator
{
public:
    /// A new, empty SNpcResSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcRes".
    static SNpcResSetCreator* GetInstance();
};

/// The model resources held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SNpcResSet* SGetNpcResSet();
