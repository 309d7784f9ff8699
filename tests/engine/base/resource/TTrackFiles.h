#pragma once

// Builders of camera-track fixtures: track files made with the real writer of
// embedded objects, and the list and files laid out as plain game files.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/resource/SGraphicObject.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TZipMaker.h"

// An embedded camera action with a value and, when named, a reference to a
// texture of that name.
inline std::string TEmbeddedAction(const char* name, uint32_t value, const char* texture = nullptr)
{
    TCameraAction* action =
        static_cast<TCameraAction*>(SCRuntime::CreateObjectByName("SCameraAction"));
    action->SetName(name);
    action->m_value = value;
    if (texture != nullptr)
    {
        action->m_texture = static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("STexture"));
        action->m_texture->SetName(texture);
    }
    TWriteArchive out;
    SWriteEmbeddedObject(out, action);
    action->Release();
    return out.m_bytes;
}

// A track file: magic, version, two skipped texts, the count and the objects.
inline std::string TTrackFile(const std::string& objects, uint32_t count,
                              const std::string& magic = "TLVK", const std::string& first = "cam",
                              const std::string& second = "xyz")
{
    return magic + TU32(366) + TStr(first) + TStr(second) + TU32(count) + objects;
}

// Writes a game file as a plain file, with its folders.
inline void TWriteGameFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    TWriteFileBytes(path, bytes);
}

inline void TWriteTrackList(const std::string& text)
{
    TWriteGameFile("resbase/graphic/mapcurve.txt", text);
}

inline void TWriteTrack(const std::string& map, const std::string& bytes)
{
    TWriteGameFile("map/track/" + map + ".Matinee", bytes);
}
