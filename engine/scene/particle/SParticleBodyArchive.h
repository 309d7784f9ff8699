#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/particle/SRangeVector.h"

struct SCRuntime;
class SGraphicObject;

/// Reads or writes a particle body through one list of steps, so that the reader and the writer
/// cannot drift apart: each call moves one field in the archive's direction. Reading honours the
/// file's version (fields that older files lack keep their values, words they carry that later
/// files dropped are read and thrown away); writing always writes the current form. Counts read
/// from a file are checked against the bytes left before anything is allocated; a count that
/// cannot fit fails the archive and logs the owner's load line. One thread, as its archive.
class SParticleBodyArchive
{
public:
    /// The text of the longest string read: lengths from this on fail the read.
    static constexpr uint32_t MAX_TEXT = 8192;

    /// `owner` is named in the load line of a refused count, after `className`.
    SParticleBodyArchive(SArchive& archive, SGraphicObject& owner, const char* className);

    bool IsSaving() const { return m_saving; }
    SArchive& Archive() { return m_archive; }
    /// False once the archive has failed.
    bool IsGood() const { return m_archive.HasFailed() == 0; }

    void U32(uint32_t& value);
    void I32(int32_t& value);
    void F32(float& value);
    void Floats(float* values, uint32_t count);
    void Vec3(SVector3& value);
    /// x, y, z, w.
    void Quat(SQuaternion& value);
    /// x first, x second, y first, y second, z first, z second.
    void Range(SRangeVector& value);

    /// Reading a file of `lastVersion` or older: `bytes` (at most 16) that the current form no
    /// longer has, read and dropped. Nothing otherwise.
    void Dropped(uint32_t bytes, uint32_t lastVersion);
    /// Whether a field that files carry from `firstVersion` on is in this body (always when
    /// writing).
    bool Since(uint32_t firstVersion) const;
    /// A u32 count of entries of at least `entryBytes` bytes each. Reading: false, with the
    /// archive failed and the load line logged, when the entries cannot fit in what is left.
    bool Count(uint32_t& count, uint32_t entryBytes);
    /// A u32 length and the bytes. Reading: a length of MAX_TEXT or more, or beyond what is
    /// left, fails the archive.
    void Text(std::string& text);
    /// Reading a good body: false, with the refusal logged ("<class> <what> <value> Above
    /// <limit>! Name : <owner>") and the archive failed with its load line, when `value` read from
    /// the file is above `limit`. True otherwise (always when writing).
    bool AtMost(int64_t value, int64_t limit, const char* what);

    /// A count, then each entry's fields through `fields(*this, entry)`; reading replaces the
    /// list with that many default entries first.
    template <class T, class Fields>
    void List(std::vector<T>& list, uint32_t entryBytes, Fields fields)
    {
        uint32_t count = static_cast<uint32_t>(list.size());
        if (!Count(count, entryBytes))
            return;
        if (!m_saving)
            list.assign(count, T());
        for (T& entry : list)
            fields(*this, entry);
    }

    /// A reference to a shared resource of class `kind` or a subclass. Writing stores `current`.
    /// Reading, while the body is good, hands `set` the resource the file names, or null when it
    /// names none or one of another class; `set` takes its own reference. A reference that
    /// fails to read leaves `set` uncalled.
    void Ref(SGraphicObject* current, const SCRuntime& kind,
             const std::function<void(SGraphicObject*)>& set);

    /// Steps that only an archive performs (lists and objects); a visitor that walks the stored
    /// fields for another purpose has its own Custom that ignores them.
    template <class Fn> void Custom(Fn fn) { fn(*this); }

    /// The bytes between the position and the end of what is read.
    uint32_t BytesLeft();
    /// Marks the archive failed and logs the owner's load line.
    void Fail();

private:
    SArchive& m_archive;
    SGraphicObject& m_owner;
    const char* m_className;
    bool m_saving;
    uint32_t m_version;
};
