/*
 * Writes a mark's start offset and duration and reads them back in the same order; its track
 * fractions are not stored.
 */
#include "engine/scene/camera/SCameraSubKeyAction.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SCameraSubKeyAction, SGraphicObject);

void SCameraSubKeyAction::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        archive.WriteFloat(m_startOffset);
        archive.WriteFloat(m_duration);
        return;
    }
    archive.ReadFloat(m_startOffset);
    archive.ReadFloat(m_duration);
}
