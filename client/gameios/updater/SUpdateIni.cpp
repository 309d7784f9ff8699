/*
 * Loads INI files into an SIniCtrl store and moves typed values between the store and the caller.
 * Both file readers share one routine that reads the file whole, undoes the XOR scrambling when
 * asked and parses the text. The typed readers build on one another: the 64-bit read goes through
 * the text read, the version read through the 32-bit read. Value outputs are assigned only once a
 * read has succeeded, so a caller's earlier value survives a failure.
 */
#include "client/gameios/updater/SUpdateIni.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "client/gameios/updater/SUpdateText.h"
#include "engine/base/io/SIniCtrl.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SStrHelper.h"

namespace
{
// Reads the whole file, descrambles it when asked and parses it.
int32_t ReadAndParse(const char* path, bool scrambled, SIniCtrl& store)
{
    SFile file;
    file.SetDescriptor(SFile::Open(path, 0));
    if (file.GetDescriptor() < 0)
        return 0;
    const int64_t length = SFile::GetFileLength(file.GetDescriptor());
    // The upper bound keeps size + 1 below from wrapping to 0 in 32 bits: the longest accepted
    // length, 0xFFFFFFFE, still gives 0xFFFFFFFF.
    if (length < 0 || static_cast<uint64_t>(length) >= 0xFFFFFFFFull)
        return 0;
    const uint32_t size = static_cast<uint32_t>(length);
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text)
        return 0;
    uint32_t done = 0;
    while (done < size)
    {
        uint32_t count = 0;
        // A read may deliver fewer bytes than asked for, so each pass goes on behind those already
        // held. A failed read leaves done short of size, which rejects the file.
        if (!SFile::Read(file.GetDescriptor(), text.get() + done, size - done, count))
            break;
        done += count;
    }
    if (done != size)
        return 0;
    if (scrambled)
        SXorScramble(text.get(), size, SUPDATE_SCRAMBLE_KEY);
    // Parse gets no length, so the text must end in a zero. It is written after the descrambling,
    // which covers just the size bytes of the file.
    text[size] = '\0';
    return store.Parse(text.get());
}
} // namespace

int32_t ReadIni(const char* path, SIniCtrl& store)
{
    return ReadAndParse(path, false, store);
}

int32_t ReadScrambledIni(const char* path, SIniCtrl& store)
{
    return ReadAndParse(path, true, store);
}

int32_t SUpdateReadText(SIniCtrl& store, const char* section, const char* key, size_t size,
                        std::string& text)
{
    // FindValue takes its buffer size as int32_t; with this bound size + 1 is at most INT32_MAX.
    if (size == 0 || size > static_cast<size_t>(INT32_MAX) - 1)
        return 0;
    // One byte more than the limit tells a value that fits from one that
    // would have been cut.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]);
    if (!buffer)
        return 0;
    if (!store.FindValue(section, key, buffer.get(), static_cast<int32_t>(size + 1)))
        return 0;
    // With size 256 the buffer has 257 bytes: a value of 255 characters passes, while one of 256
    // or more fills at least 256 and fails.
    if (strlen(buffer.get()) >= size)
        return 0;
    text.assign(buffer.get());
    return 1;
}

int32_t SUpdateReadInt(SIniCtrl& store, const char* section, const char* key, int32_t& value)
{
    int32_t read = 0;
    if (!store.ReadInt(section, key, 0, &read))
        return 0;
    value = read;
    return 1;
}

int32_t SUpdateReadInt64(SIniCtrl& store, const char* section, const char* key, int64_t& value)
{
    std::string text;
    if (!SUpdateReadText(store, section, key, SUPDATE_TEXT_SIZE, text))
        return 0;
    value = SAtoI64(text.c_str());
    return 1;
}

int32_t SUpdateReadVersion(SIniCtrl& store, SUpdateKeyIndex first, SVERSION& version,
                           SUpdateKeyIndex* missing)
{
    uint32_t numbers[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        // The four keys of a family must stand next to each other in SUpdateKeyIndex, in the order
        // major, minor, revision, build.
        const SUpdateKeyIndex key = static_cast<SUpdateKeyIndex>(first + i);
        int32_t value = 0;
        if (!SUpdateReadInt(store, SUpdateKeyName[SUKN_VERSION], SUpdateKeyName[key], value))
        {
            if (missing != nullptr)
                *missing = key;
            return 0;
        }
        // Versions are unsigned: a number written past 2^31 comes back through its 32 bits.
        numbers[i] = static_cast<uint32_t>(value);
    }
    version = SVERSION{numbers[0], numbers[1], numbers[2], numbers[3]};
    return 1;
}

int32_t SUpdateWriteVersion(SIniCtrl& store, SUpdateKeyIndex first, const SVERSION& version)
{
    const uint32_t numbers[4] = {version.Major, version.Minor, version.Revision, version.Build};
    for (int32_t i = 0; i < 4; ++i)
    {
        const SUpdateKeyIndex key = static_cast<SUpdateKeyIndex>(first + i);
        // Numbers above 2^31 - 1 are stored as negative ones, 4294967295 as -1; SUpdateReadVersion
        // casts them back. Keys written before a failing one are not taken back.
        if (!store.WriteInt(SUpdateKeyName[SUKN_VERSION], SUpdateKeyName[key],
                            static_cast<int32_t>(numbers[i])))
            return 0;
    }
    return 1;
}

std::string SUpdateKeyFormat(SUpdateKeyIndex index, int32_t number)
{
    char name[64];
    // The key name itself is the format, so the name at this index must take exactly one int.
    // Results are cut to 63 characters.
    snprintf(name, sizeof(name), SUpdateKeyName[index], number);
    return name;
}
