/*
 * Reads a file completely into memory and remembers whether that memory is the shared buffer or
 * its own block, so that it is given back the right way.
 */
#include "client/logic/config/SLogicCfgFileText.h"

#include <new>

#include "client/logic/config/SLogicCfgLoadBuffer.h"
#include "engine/base/pak/SPakfile.h"

SLogicCfgFileText::~SLogicCfgFileText()
{
    Forget();
}

int32_t SLogicCfgFileText::Read(const char* path)
{
    Forget();
    SPakfile file;
    if (!path || !file.Open(path))
        return 0;
    uint32_t high = 0;
    uint32_t size = file.GetFileSize(&high);
    // With these sizes refused, size + 1 is at most 0xFFFFFFFF and the cast below loses nothing.
    if (size == 0xFFFFFFFFu || high != 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(size) + 1;
    char* memory = SLogicCfgLoadBuffer::Occupy(static_cast<uint32_t>(bytes));
    bool owned = memory == nullptr;
    if (owned)
        memory = new (std::nothrow) char[bytes];
    if (!memory)
        return 0;
    // Plain files may come in parts; only the whole file counts.
    uint32_t total = 0;
    // An empty file skips the loop and yields a valid empty text, not null.
    while (total < size)
    {
        uint32_t count = 0;
        if (!file.ReadFile(memory + total, size - total, &count) || count == 0)
            break;
        total += count;
    }
    // The text is not yet stored in the member, so Forget could not release it.
    if (total != size)
    {
        if (owned)
            delete[] memory;
        else
            SLogicCfgLoadBuffer::Vacate();
        return 0;
    }
    file.Close();
    memory[size] = '\0';
    m_text = memory;
    m_owned = owned;
    return 1;
}

void SLogicCfgFileText::Forget()
{
    // Prevents a second Vacate, which could free the buffer while another text occupies it.
    if (!m_text)
        return;
    if (m_owned)
        delete[] m_text;
    else
        SLogicCfgLoadBuffer::Vacate();
    m_text = nullptr;
    m_owned = false;
}
