/*
 * Records the element layout that a set of vertex streams reports and hashes the same reports into
 * a key, so sets with equal layouts share one key. The constructor and MakeVertexDeclKey both
 * check the set with IsDescribable and read it through ReadElements, which keeps a stored layout
 * and its key in agreement.
 */
#include "engine/graphic/device/SOpenGLES2VertexDecl.h"

#include <algorithm>
#include <vector>

#include "engine/base/codec/SCrc32.h"

namespace
{
// Asks the stream for its elements into `records` (set to the defaults first); their count.
int32_t ReadElements(SVertexStream* stream, SVertexElement* records)
{
    // A field the stream leaves unset keeps its default, so stale stack values do not reach the
    // hash.
    std::fill(records, records + SVertexStream::MAX_ELEMENTS, SVertexElement());
    return std::clamp(stream->GetVertexDecl(records), 0, SVertexStream::MAX_ELEMENTS);
}
} // namespace

SOpenGLES2VertexDecl::SOpenGLES2VertexDecl(SOpenGLES2Adapter* adapter,
                                           SVertexStream* const* streams, int32_t count)
    : m_adapter(adapter)
{
    if (IsDescribable(streams, count) == 0)
        return;
    m_streamCount = count;
    for (int32_t i = 0; i < count; ++i)
        m_streams[i].ElementCount = ReadElements(streams[i], m_streams[i].Elements);
}

int32_t SOpenGLES2VertexDecl::IsDescribable(SVertexStream* const* streams, int32_t count)
{
    if (count < 0 || count > MAX_STREAMS || (count > 0 && streams == nullptr))
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (streams[i] == nullptr)
            return 0;
    return 1;
}

uint32_t SOpenGLES2VertexDecl::MakeVertexDeclKey(SVertexStream* const* streams, int32_t count)
{
    if (IsDescribable(streams, count) == 0)
        return 0;
    std::vector<SVertexElement> records;
    int32_t elements = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        SVertexElement stream[SVertexStream::MAX_ELEMENTS];
        const int32_t n = ReadElements(streams[i], stream);
        records.insert(records.end(), stream, stream + n);
        elements += n;
        // The marker keeps the same elements split differently between streams apart.
        SVertexElement marker;
        // Elements A and B in one stream followed by an empty stream hash as A, B, 8, 9; one in
        // each stream hash as A, 8, B, 9.
        marker.UsageIndex = i + 8;
        records.push_back(marker);
    }
    // The markers alone already fill the list, so the element count has to decide.
    if (elements == 0)
        return 0;
    return SToCrc32(records.data(), static_cast<int32_t>(records.size() * sizeof(SVertexElement)));
}
