#include <cstdint>
#include <string>

#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/scene/map/SNavigationFile.h"
#include "tests/fuzz/TFuzzTarget.h"

// A map's navigation file (".Nav") as the navigation reads it: the reader either refuses the
// bytes or keeps no more than they hold (twelve bytes a path node, four a cost, twelve a
// camera point), a kept cost table is square over the path nodes, and what was read is
// written and read back to the same body.
namespace fuzz_navigation
{
class BodyBytes : public SOutput
{
public:
    BodyBytes() : SOutput(1) {}
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        m_bytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    std::string m_bytes;
};

void CheckData(const SNavigationData& data, size_t size)
{
    TFUZZ_CHECK(data.pathNodes.size() <= size / 12);
    TFUZZ_CHECK(data.costs.empty() || data.costs.size() == data.pathNodes.size());
    size_t costs = 0;
    for (const auto& row : data.costs)
    {
        TFUZZ_CHECK(row.size() == data.pathNodes.size());
        costs += row.size();
    }
    TFUZZ_CHECK(costs <= size / 4);
    size_t points = 0;
    for (const auto& group : data.groups)
        points += group.second.size();
    TFUZZ_CHECK(points <= size / 12);
}
} // namespace fuzz_navigation

TFUZZ_TARGET(navigation)
{
    if (size > 1u << 20)
        return;
    SGMemArchive archive(data, static_cast<uint32_t>(size), 0);
    SNavigationData read;
    if (SNavigationFile::Read(archive, &read) == 0)
        return;
    fuzz_navigation::CheckData(read, size);

    fuzz_navigation::BodyBytes body;
    SNavigationFile::WriteBody(body, read);
    std::string copy = std::string(8, '\0') + body.m_bytes;
    copy[4] = static_cast<char>(SNavigationFile::VERSION & 0xFF);
    copy[5] = static_cast<char>(SNavigationFile::VERSION >> 8);
    SGMemArchive second(copy.data(), static_cast<uint32_t>(copy.size()), 0);
    SNavigationData reread;
    TFUZZ_CHECK(SNavigationFile::Read(second, &reread) == 1);
    fuzz_navigation::BodyBytes rewritten;
    SNavigationFile::WriteBody(rewritten, reread);
    TFUZZ_CHECK(rewritten.m_bytes == body.m_bytes);
}
