#pragma once

// Fakes of what the resource loader reaches besides the facade: the package
// manager's download operations (recorded, with scripted answers), and the
// functions the audio system, the textures and the host install.
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/pak/IPakfileMgrDownloads.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "tests/engine/base/resource/TResourceClasses.h"

// The package manager's download side. It records the queued downloads,
// cancels and URI requests in order ("Add <path>", "Cancel <path>",
// "LoadURI <uri> <id>"), answers NeedDownload from a set of paths and hands
// out the messages and answers the test queues.
class TRecordingPakfileMgr : public IPakfileMgrDownloads
{
public:
    int32_t NeedDownload(const char* path) const override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_needDownloadCalls;
        return m_needDownload.count(path) != 0 ? 1 : 0;
    }
    int32_t DownloadSupport() const override { return m_downloadSupport; }
    int32_t AddDownloadTask(const char* path, int32_t append) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::string("Add ") + path + (append ? "" : " first"));
        if (m_acceptDownloads && m_autoReady)
            m_messages.push_back(MakeMessage(0, path));
        return m_acceptDownloads;
    }
    void CancelDownload(const char* path) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::string("Cancel ") + path);
    }
    const SDownloadMsg* GetDownloadMessage() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_messages.empty())
            return nullptr;
        m_message = m_messages.front();
        m_messages.pop_front();
        return &m_message;
    }
    int32_t LoadURI(const char* uri, int32_t requestId, const char* subFolder) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::string("LoadURI ") + uri + " " + std::to_string(requestId) +
                          (subFolder != nullptr ? std::string(" ") + subFolder : ""));
        return m_uriSupport;
    }
    const SURIMsg* GetURIMessage() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_answers.empty())
            return nullptr;
        m_answer = m_answers.front();
        m_answers.pop_front();
        return &m_answer;
    }

    // Queues a package downloader message of that type for the path.
    void Message(int32_t type, const std::string& path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(MakeMessage(type, path));
    }
    void Ready(const std::string& path) { Message(0, path); }
    void Failed(const std::string& path) { Message(1, path); }
    // Queues a URI answer.
    void Answer(int32_t status, const std::string& localPath, int32_t requestId)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        SURIMsg answer{};
        answer.status = status;
        std::strncpy(answer.localPath, localPath.c_str(), sizeof(answer.localPath) - 1);
        answer.requestId = requestId;
        m_answers.push_back(answer);
    }
    std::vector<std::string> TakeCalls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> calls;
        calls.swap(m_calls);
        return calls;
    }
    void NeedsDownload(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_needDownload.insert(path);
    }

    int32_t m_downloadSupport = 1;
    int32_t m_acceptDownloads = 1;
    // Every accepted download is ready at once (set before the loader runs).
    int32_t m_autoReady = 0;
    int32_t m_uriSupport = 1;
    mutable int m_needDownloadCalls = 0;

private:
    static SDownloadMsg MakeMessage(int32_t type, const std::string& path)
    {
        SDownloadMsg message{};
        message.type = type;
        std::strncpy(message.path, path.c_str(), sizeof(message.path) - 1);
        return message;
    }

    mutable std::mutex m_lock;
    std::set<std::string> m_needDownload;
    std::vector<std::string> m_calls;
    std::deque<SDownloadMsg> m_messages;
    std::deque<SURIMsg> m_answers;
    SDownloadMsg m_message{};
    SURIMsg m_answer{};
};

// The textures' URI query and one-level image fill, over the TTexture
// stand-in.
inline const char* TTextureUri(SGraphicObject* texture)
{
    TTexture* stand = static_cast<TTexture*>(texture);
    return stand->m_uri.empty() ? nullptr : stand->m_uri.c_str();
}

inline int32_t TTextureSetImage(SGraphicObject* texture, const void* pixels, uint32_t count,
                                uint32_t width, uint32_t height)
{
    TTexture* stand = static_cast<TTexture*>(texture);
    stand->m_mip.assign(static_cast<const char*>(pixels), count);
    stand->m_mipWidth = width;
    stand->m_mipHeight = height;
    ++stand->m_setImageCalls;
    return 1;
}

// The audio system's sound loading: a sound loads when its file exists as a
// plain file. Records what it was asked, and whether the sound was alive.
struct TAudioLoads
{
    static std::mutex s_lock;
    static std::vector<std::string> s_files;
    static int s_deadSounds;

    static int32_t Load(SGraphicObject* sound, const char* fileName)
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_files.push_back(fileName);
        if (sound->GetObjectId() == 0xFFFFFFFFu || sound->GetRefCount() == 0)
            ++s_deadSounds;
        FILE* file = std::fopen(fileName, "rb");
        if (file == nullptr)
            return 0;
        std::fclose(file);
        return 1;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_files.clear();
        s_deadSounds = 0;
    }
};
inline std::mutex TAudioLoads::s_lock;
inline std::vector<std::string> TAudioLoads::s_files;
inline int TAudioLoads::s_deadSounds = 0;

// The host's image decoder: every path decodes to a 2 x 2 image with a row
// pitch of 8 and the bytes 0 to 15, unless told to fail; counts releases.
struct TImageCodec
{
    static int s_decodes;
    static int s_releases;
    static int32_t s_fail;

    static int32_t Decode(const char* /*path*/, SDecodedImage* image)
    {
        ++s_decodes;
        if (s_fail)
            return 0;
        uint8_t* pixels = new uint8_t[16];
        for (int i = 0; i < 16; ++i)
            pixels[i] = static_cast<uint8_t>(i);
        image->pixels = pixels;
        image->width = 2;
        image->height = 2;
        image->pitch = 8;
        return 1;
    }
    static void Release(SDecodedImage* image)
    {
        ++s_releases;
        delete[] static_cast<uint8_t*>(image->pixels);
        image->pixels = nullptr;
    }
    static void Clear()
    {
        s_decodes = 0;
        s_releases = 0;
        s_fail = 0;
    }
};
inline int TImageCodec::s_decodes = 0;
inline int TImageCodec::s_releases = 0;
inline int32_t TImageCodec::s_fail = 0;
