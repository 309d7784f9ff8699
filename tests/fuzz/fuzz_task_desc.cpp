#include <cstdint>
#include <cstring>
#include <memory>

#include "client/logic/task/STaskDescParser.h"
#include "client/logic/task/STaskDescs.h"
#include "client/logic/task/STaskTextScan.h"
#include "tests/fuzz/TFuzzTarget.h"

// The task table's objective and path texts as the task module reads them:
// the kill, timer, complex, dialogue and reward-NPC forms of the description
// parser and the number lists of the automatic-path targets. Whatever the
// text, every record field stays terminated within its 256 bytes; hostile
// texts give empty or partial records.
namespace fuzz_task_desc
{
// The text up to its first NUL, in a heap buffer of exactly that many bytes and a terminator.
std::unique_ptr<char[]> Text(const uint8_t* data, size_t size)
{
    const void* nul = std::memchr(data, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';
    return text;
}

bool Terminated(const char (&field)[STASK_DESC_TEXT_SIZE])
{
    return std::memchr(field, 0, STASK_DESC_TEXT_SIZE) != nullptr;
}
} // namespace fuzz_task_desc

TFUZZ_TARGET(task_desc)
{
    if (size > 1u << 16)
        return;
    const std::unique_ptr<char[]> text = fuzz_task_desc::Text(data, size);
    using fuzz_task_desc::Terminated;

    STaskKillNpcDesc kill;
    STaskDescParser::ParseKillCount(text.get(), &kill);
    TFUZZ_CHECK(Terminated(kill.Desc));

    STaskTimeDesc timer;
    STaskDescParser::ParseTimer(text.get(), &timer);
    TFUZZ_CHECK(Terminated(timer.Desc));

    SComplexCondDesc complex;
    STaskDescParser::ParseComplex(text.get(), &complex);
    TFUZZ_CHECK(Terminated(complex.Desc));
    TFUZZ_CHECK(Terminated(complex.Param0));
    TFUZZ_CHECK(Terminated(complex.Param1));

    STaskDlgNpcDesc dialogue;
    STaskDescParser::ParseDlgNpc(text.get(), &dialogue);
    TFUZZ_CHECK(Terminated(dialogue.Desc));

    STaskDescParser::ParseRwdNpcId(text.get());

    // The path forms: "map,x,y,z", "map,point" and a template id.
    int32_t values[4] = {0, 0, 0, 0};
    TFUZZ_CHECK(STaskScanInts(text.get(), ",,,", values, 4) <= 4);
    TFUZZ_CHECK(STaskScanInts(text.get(), ",", values, 2) <= 2);
    TFUZZ_CHECK(STaskScanInts(text.get(), "", values, 1) <= 1);
}
