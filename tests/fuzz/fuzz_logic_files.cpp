#include <cstring>
#include <string>
#include <vector>

#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillDDParser.h"
#include "client/logic/creature/SMotionRecord.h"
#include "client/logic/creature/SNpcMotionParser.h"
#include "client/logic/task/STaskDescParser.h"
#include "client/logic/task/STaskDescs.h"
#include "tests/fuzz/TFuzzTarget.h"

// The logic's readers of package data, each given the same bytes: the task
// scripts' objective texts, a skill's control data (".sdd") and a motion
// file's animation head and payload (".sct", both versions). No reader
// consumes more than it was given, and every text field stays terminated.
namespace fuzz_logic_files
{
bool Terminated(const char* field)
{
    return std::memchr(field, '\0', STASK_DESC_TEXT_SIZE) != nullptr;
}

void ParseTaskTexts(const std::string& text)
{
    STaskKillNpcDesc kill;
    STaskDescParser::ParseKillCount(text.c_str(), &kill);
    TFUZZ_CHECK(Terminated(kill.Desc));
    STaskTimeDesc timer;
    STaskDescParser::ParseTimer(text.c_str(), &timer);
    TFUZZ_CHECK(Terminated(timer.Desc));
    SComplexCondDesc complex;
    STaskDescParser::ParseComplex(text.c_str(), &complex);
    TFUZZ_CHECK(Terminated(complex.Desc) && Terminated(complex.Param0) &&
                Terminated(complex.Param1));
    STaskDlgNpcDesc dialogue;
    STaskDescParser::ParseDlgNpc(text.c_str(), &dialogue);
    TFUZZ_CHECK(Terminated(dialogue.Desc));
    STaskDescParser::ParseRwdNpcId(text.c_str());
}

void ParseSkillData(const uint8_t* data, size_t size)
{
    SSkillDDData skill;
    const int32_t used = SSkillDDParser::Parse(data, static_cast<uint32_t>(size), &skill);
    TFUZZ_CHECK(used == -1 || (used >= 0 && static_cast<size_t>(used) <= size));
}

void ParseMotion(const uint8_t* data, size_t size)
{
    std::string name;
    int32_t payloadSize = 0;
    const int64_t available = static_cast<int64_t>(size);
    const bool head = SNpcMotionParser::ReadHead(data, available, &name, &payloadSize) == 1;
    if (head)
    {
        TFUZZ_CHECK(name.size() <= static_cast<size_t>(SNpcMotionParser::NAME_SIZE));
        TFUZZ_CHECK(payloadSize >= 0 &&
                    SNpcMotionParser::HEAD_SIZE + int64_t(payloadSize) <= available);
    }
    // The payload behind a head, or the whole input as a payload.
    const uint8_t* payload = head ? data + SNpcMotionParser::HEAD_SIZE : data;
    const int64_t payloadBytes = head ? payloadSize : available;
    for (uint32_t version : {1u, 2u})
    {
        SMotionRecord record;
        const int32_t used =
            SNpcMotionParser::ParsePayload(version, payload, payloadBytes, &record);
        TFUZZ_CHECK(used == -1 || (used >= 0 && used <= payloadBytes));
        if (used == -1)
            TFUZZ_CHECK(record.transKeys.empty() && record.ctrlKeys.empty() &&
                        record.skillDmgKeys.empty());
    }
}
} // namespace fuzz_logic_files

TFUZZ_TARGET(logic_files)
{
    if (size > 1u << 18)
        return;
    // The readers take the bytes where they lie; the texts as C strings.
    fuzz_logic_files::ParseTaskTexts(std::string(reinterpret_cast<const char*>(data), size));
    fuzz_logic_files::ParseSkillData(data, size);
    fuzz_logic_files::ParseMotion(data, size);
}
