#include "engine/audio/SAudioFile.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/audio/SAudioSystem.h"
#include "engine/audio/SOggVorbisFile.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/IResourceLoader.h"

S_IMPLEMENT_CLASS(SAudioFile, SGraphicObject);

namespace
{
void AllocFailed(int64_t size)
{
    SGraphicOutputLine("Warning: PCMData Alloc " + std::to_string(size) + " Bytes Failed!");
}
} // namespace

SAudioFile::SAudioFile() = default;

SAudioFile::~SAudioFile()
{
    delete[] m_data;
}

void SAudioFile::Setup(SAudioSystem* system, const std::string& path, uint32_t id, int32_t streamed)
{
    m_system = system;
    m_path = path;
    m_id = id;
    m_format = FORMAT_OGG;
    m_streamed = streamed ? 1 : 0;
    SetName(path.c_str());
}

void SAudioFile::Serialize(SArchive& /*archive*/)
{
}

void SAudioFile::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
    if (result == 0)
        SGraphicOutputLine("Warning: Audio " + m_path + " is loaded failed! ");
    // Held while the audio system reacts: a stop or release inside must not
    // free the file under it.
    AddRef();
    if (m_system != nullptr)
        m_system->OnFileLoaded(result, this);
    m_memorySize = m_pcmSize;
    Release();
}

int32_t SAudioFile::LoadOverlapped(int32_t priority)
{
    if (m_failed.load())
        return 0;
    // Loading is taken before the request leaves: the completion may run
    // before Overlapped returns, and it only completes a loading file.
    if (TakeLoadRequest() == 0)
        return 0;
    m_loaded.store(0);
    IResourceHost* host = SGetResourceHost();
    IResourceLoader* loader = host != nullptr ? host->GetResourceLoader() : nullptr;
    const int32_t result =
        loader != nullptr ? loader->Overlapped(this, m_path.c_str(), priority) : 0;
    if (!result)
        ClearLoadRequest();
    return result;
}

void SAudioFile::UpdateDownLoadRevision()
{
    IResourceHost* host = SGetResourceHost();
    if (host == nullptr || !host->IsDownloadEnabled())
        return;
    IResourceLoader* loader = host->GetResourceLoader();
    if (loader != nullptr)
        loader->UpdateDownLoadRevision(m_path.c_str());
}

uint32_t SAudioFile::GetMemorySize()
{
    return m_memorySize + static_cast<uint32_t>(sizeof(SAudioFile));
}

int32_t SAudioFile::LoadByLoader(SGraphicObject* sound, const char* fileName)
{
    if (sound == nullptr || !sound->IsKindOf(&SAudioFile::s_runtime))
        return 0;
    return static_cast<SAudioFile*>(sound)->Load(fileName);
}

int32_t SAudioFile::Load(const char* path)
{
    if (m_format != FORMAT_OGG || path == nullptr)
        return 0;
    SPakfile file;
    if (!file.Open(path))
        return 0;
    SOggVorbisFile vorbis;
    if (!vorbis.Open(&file))
        return 0;
    m_channels = vorbis.GetChannels();
    const int64_t rate = vorbis.GetRate();
    m_sampleRate = rate > 0 && rate <= INT32_MAX ? static_cast<uint32_t>(rate) : 0;
    const int64_t samples = vorbis.GetTotalSamples();
    // The total comes from the file: a stream of unknown length gives a
    // negative count, and a damaged one may claim any size.
    m_totalPCM =
        samples > 0 && samples <= (INT64_MAX / 2) / 256 ? 2 * int64_t(m_channels) * samples : 0;
    return m_streamed ? LoadMusic(vorbis) : LoadSound(vorbis);
}

int32_t SAudioFile::LoadMusic(SOggVorbisFile& vorbis)
{
    if (m_totalPCM <= MUSIC_CHUNK)
    {
        SGraphicOutputLine("Warning: Music " + m_path + " Invalide Format!");
        return 0;
    }
    uint8_t* chunk = new (std::nothrow) uint8_t[MUSIC_CHUNK]();
    if (chunk == nullptr)
    {
        AllocFailed(MUSIC_CHUNK);
        return 0;
    }
    vorbis.Decode(chunk, MUSIC_CHUNK, 0, 0);
    m_streamStart = vorbis.TimeTell();
    delete[] m_data;
    m_data = chunk;
    m_dataSize = MUSIC_CHUNK;
    m_pcmSize = MUSIC_CHUNK;
    return 1;
}

int32_t SAudioFile::LoadSound(SOggVorbisFile& vorbis)
{
    // The total comes from the file's last page. One that is unknown, or that
    // an OpenAL buffer's signed size cannot say, cannot be held.
    if (m_totalPCM <= 0 || m_totalPCM > int64_t(INT32_MAX))
    {
        AllocFailed(m_totalPCM);
        return 0;
    }
    // The buffer grows with what decodes, up to the stated total: a damaged
    // file may claim any length, and only its data may size the allocation.
    // A stream longer than its total is cut there.
    const uint32_t total = static_cast<uint32_t>(m_totalPCM);
    uint32_t capacity = total < PCM_FIRST_BLOCK ? total : PCM_FIRST_BLOCK;
    std::unique_ptr<uint8_t[]> pcm(new (std::nothrow) uint8_t[capacity]);
    uint32_t size = 0;
    while (pcm != nullptr)
    {
        size += vorbis.Read(pcm.get() + size, capacity - size);
        if (size < capacity || capacity == total)
            break;
        const uint32_t grown = total - capacity < capacity ? total : capacity * 2;
        std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
        if (larger != nullptr)
            std::memcpy(larger.get(), pcm.get(), size);
        pcm = std::move(larger);
        capacity = grown;
    }
    if (pcm == nullptr)
    {
        AllocFailed(capacity);
        return 0;
    }
    delete[] m_data;
    m_data = pcm.release();
    m_dataSize = capacity;
    m_pcmSize = size;
    return 1;
}

void SAudioFile::FreeDecodedData()
{
    delete[] m_data;
    m_data = nullptr;
    m_dataSize = 0;
}

void SAudioFile::ReleaseData()
{
    // Never called while the file is loading: the loader owns its data then.
    m_loaded.store(0);
    m_failed.store(0);
    m_lastUsed = 0;
    FreeDecodedData();
    m_buffer = 0;
    m_streamChannel = -1;
    m_decoderSlot = -1;
    m_pcmSize = 0;
    m_sampleRate = 0;
    m_memorySize = 0;
}

void SAudioFile::SetStreamIndexes(int32_t streamChannel, int32_t decoderSlot)
{
    m_streamChannel = streamChannel;
    m_decoderSlot = decoderSlot;
}
