#pragma once

#include <string>
#include <vector>

#include "engine/base/codec/SLzmaFileCoder.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/engine/base/pak/TGameData.h"
#include "tests/engine/base/support/TWaitUntil.h"

// What the downloader tests share: waiting for the worker threads, the
// messages they post, and the files a download server would hold.

// A package downloader message as the test reads it.
struct TPakMsg
{
    int32_t type;
    std::string path;
    uint64_t a;
    uint64_t b;
    bool operator==(const TPakMsg& other) const
    {
        return type == other.type && path == other.path && a == other.a && b == other.b;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TPakMsg& message)
{
    return out << "{" << message.type << ", " << message.path << ", " << message.a << ", "
               << message.b << "}";
}

// Reads the manager's package messages until `outcomes` ready or failed ones came (or the wait
// ends); every message read is returned in order.
inline std::vector<TPakMsg> TReadPakMessages(SPakfileMgr& manager, size_t outcomes)
{
    std::vector<TPakMsg> messages;
    size_t seen = 0;
    TWaitUntil(
        [&]
        {
            while (const SPakDownloader::SPakDownloadMsg* message = manager.GetDownloadMessage())
            {
                messages.push_back(TPakMsg{message->type, message->path, message->a, message->b});
                if (message->type == SPakDownloader::MSG_READY ||
                    message->type == SPakDownloader::MSG_FAILED)
                    ++seen;
            }
            return seen >= outcomes;
        });
    return messages;
}

// A URI answer as the test reads it.
struct TUriMsg
{
    int32_t status;
    std::string path;
    int32_t id;
    bool operator==(const TUriMsg& other) const
    {
        return status == other.status && path == other.path && id == other.id;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TUriMsg& message)
{
    return out << "{" << message.status << ", " << message.path << ", " << message.id << "}";
}

inline std::vector<TUriMsg> TReadUriMessages(SPakfileMgr& manager, size_t count)
{
    std::vector<TUriMsg> messages;
    TWaitUntil(
        [&]
        {
            while (const SURIDownloader::SURIDownloadMsg* message = manager.GetURIMessage())
                messages.push_back(
                    TUriMsg{message->status, message->localPath, message->requestId});
            return messages.size() >= count;
        });
    return messages;
}

// The bytes of a piece of `content` whose trailer says `crc`.
inline std::string TPieceBytes(const std::string& content, uint32_t crc)
{
    std::string trailer(32, '\0');
    trailer.replace(0, 4, "KPTV");
    TPut32(trailer, 20, static_cast<unsigned long>(content.size()));
    TPut32(trailer, 28, crc);
    return content + trailer;
}

inline uint32_t TCrc(const std::string& bytes)
{
    return SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The LZMA-alone encoding of the bytes, made through a scratch file in the working folder.
inline std::string TLzma(const std::string& bytes)
{
    TWriteFile("lzma.in", bytes);
    const char* arguments[] = {"e", "lzma.in", "lzma.out"};
    if (!SLzmaFileCoder(3, arguments))
        return "";
    std::string encoded = TReadFile("lzma.out");
    SDirDelete("lzma.in");
    SDirDelete("lzma.out");
    return encoded;
}

// Writes the download descriptor of the game path: its first line holds the server file name,
// the expected CRC-32 and the server folder.
inline void TWriteDescriptor(const SPakfileMgr& manager, const char* path, const std::string& line)
{
    char descriptor[256];
    manager.GetShadowFilePath(path, descriptor, sizeof(descriptor));
    TWriteFile(descriptor, line);
}

// The entries of a folder (none when it is missing).
inline std::vector<std::string> TListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    return names;
}
