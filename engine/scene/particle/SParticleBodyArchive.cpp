/*
 * Moves the fields of a particle body through one archive in either direction: the field methods
 * write their argument when saving and fill it when loading, so one list of calls serves both, and
 * its order is the file's layout. Since and Dropped fit that list to older versions on loading.
 * Failure is recorded in the archive, where Ref, Count, AtMost and Text look for it before they
 * act on what was read.
 */
#include "engine/scene/particle/SParticleBodyArchive.h"

#include <string>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"

SParticleBodyArchive::SParticleBodyArchive(SArchive& archive, SGraphicObject& owner,
                                           const char* className)
    : m_archive(archive), m_owner(owner), m_className(className), m_saving(archive.IsSaving() != 0),
      m_version(m_saving ? SGraphicObject::FILE_VERSION : archive.GetVersion())
{
}

void SParticleBodyArchive::Ref(SGraphicObject* current, const SCRuntime& kind,
                               const std::function<void(SGraphicObject*)>& set)
{
    if (m_saving)
    {
        SWriteObjectRef(m_archive, current);
        return;
    }
    if (!IsGood())
        return;
    SGraphicObject* object = nullptr;
    // A failed read leaves the owner's value alone, as set is not called. An object of the wrong
    // kind is no failure: set receives null.
    if (SReadObjectRef(m_archive, object) == 0)
        return;
    set(object != nullptr && object->IsKindOf(&kind) ? object : nullptr);
    // The reference gained by the read ends here, so a setter that keeps the object needs one of
    // its own.
    if (object != nullptr)
        object->Release();
}

void SParticleBodyArchive::U32(uint32_t& value)
{
    if (m_saving)
        m_archive.WriteUInt32(value);
    else
        m_archive.ReadUInt32(value);
}

void SParticleBodyArchive::I32(int32_t& value)
{
    if (m_saving)
        m_archive.WriteInt32(value);
    else
        m_archive.ReadInt32(value);
}

void SParticleBodyArchive::F32(float& value)
{
    if (m_saving)
        m_archive.WriteFloat(value);
    else
        m_archive.ReadFloat(value);
}

void SParticleBodyArchive::Floats(float* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        F32(values[i]);
}

void SParticleBodyArchive::Vec3(SVector3& value)
{
    F32(value.x);
    F32(value.y);
    F32(value.z);
}

void SParticleBodyArchive::Quat(SQuaternion& value)
{
    F32(value.x);
    F32(value.y);
    F32(value.z);
    F32(value.w);
}

void SParticleBodyArchive::Range(SRangeVector& value)
{
    F32(value.xFirst);
    F32(value.xSecond);
    F32(value.yFirst);
    F32(value.ySecond);
    F32(value.zFirst);
    F32(value.zSecond);
}

void SParticleBodyArchive::Dropped(uint32_t bytes, uint32_t lastVersion)
{
    // The last version holding the words is included: with lastVersion 4, a body of version 4
    // still has them and one of version 5 does not. A save writes nothing for them.
    if (m_saving || m_version > lastVersion)
        return;
    // Read rather than skipped: a body cut short inside the dropped words must fail like any
    // other short read, and a skip stops quietly at the end.
    uint8_t scratch[16];
    while (bytes > 0)
    {
        const uint32_t step = bytes < sizeof(scratch) ? bytes : sizeof(scratch);
        if (m_archive.ReadBytes(scratch, step) != step)
            return;
        bytes -= step;
    }
}

bool SParticleBodyArchive::Since(uint32_t firstVersion) const
{
    return m_saving || m_version >= firstVersion;
}

uint32_t SParticleBodyArchive::BytesLeft()
{
    const uint32_t size = m_archive.GetSize();
    const uint32_t position = m_archive.Tell();
    return position < size ? size - position : 0;
}

void SParticleBodyArchive::Fail()
{
    m_archive.SetFailed();
    SGraphicOutputLine(std::string(m_className) + " Load Failed! Name : " + m_owner.GetName());
}

// On loading, the product is taken in 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in
// 32. entryBytes must not exceed the least an entry takes in the file, or good files would be
// refused. A failure leaves count at 0, so a loop over it does nothing.
bool SParticleBodyArchive::Count(uint32_t& count, uint32_t entryBytes)
{
    if (m_saving)
    {
        m_archive.WriteUInt32(count);
        return true;
    }
    count = 0;
    m_archive.ReadUInt32(count);
    if (!IsGood())
        return false;
    // The count comes from a downloaded file: it must not size an allocation that the bytes
    // after it could never fill.
    if (static_cast<uint64_t>(count) * entryBytes > BytesLeft())
    {
        count = 0;
        Fail();
        return false;
    }
    return true;
}

bool SParticleBodyArchive::AtMost(int64_t value, int64_t limit, const char* what)
{
    // True after an earlier failure as well, so the result says only that this check raised no new
    // one.
    if (m_saving || !IsGood() || value <= limit)
        return true;
    SGraphicOutputLine(std::string(m_className) + " " + what + " " + std::to_string(value) +
                       " Above " + std::to_string(limit) + "! Name : " + m_owner.GetName());
    Fail();
    return false;
}

void SParticleBodyArchive::Text(std::string& text)
{
    if (m_saving)
    {
        m_archive.WriteString(text);
        return;
    }
    uint32_t length = 0;
    m_archive.ReadUInt32(length);
    if (!IsGood())
        return;
    // Both limits are tested before the string is allocated; a length equal to MAX_TEXT is already
    // refused.
    if (length >= MAX_TEXT || length > BytesLeft())
    {
        m_archive.SetFailed();
        return;
    }
    // Filled aside and swapped in at the end, so a short read leaves text as it was.
    std::string read(length, '\0');
    if (length > 0 && m_archive.ReadBytes(&read[0], length) != length)
        return;
    text.swap(read);
}
