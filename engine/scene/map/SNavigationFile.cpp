/*
 * Turns a navigation archive into an SNavigationData and writes one back as a body without header.
 * Read takes the two header words, then runs the helpers in file order: head, path nodes, costs,
 * groups. The order matters twice over: the fields follow one another without offsets, and the
 * cost step compares its table with the path nodes already read. A helper that returns false ends
 * the whole read. WriteBody emits the same sequence, with the boundary, the groups and the tags
 * present whatever version the data came from.
 */
#include "engine/scene/map/SNavigationFile.h"

#include <utility>

#include "engine/base/io/SArchive.h"
#include "engine/base/io/SOutput.h"

namespace
{
constexpr uint32_t VERSION_GROUPS = 305;
constexpr uint32_t VERSION_TAGGED_POINTS = 315;
constexpr uint32_t VERSION_BOUNDARY = 335;

// The bytes the archive holds after its position.
uint64_t NavBytesLeft(SArchive& archive)
{
    // A position past the end counts as 0 bytes left, so the unsigned subtraction cannot wrap to a
    // huge size.
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    return position <= size ? size - position : 0;
}

// 1 when `count` records of `recordSize` bytes can still be in the archive.
bool NavFits(SArchive& archive, uint32_t count, uint32_t recordSize)
{
    // The product is taken in 64 bits: 0x40000000 records of 4 bytes would wrap to 0 in 32 bits
    // and seem to fit.
    return static_cast<uint64_t>(count) * recordSize <= NavBytesLeft(archive);
}

bool NavReadVector(SArchive& archive, SVector3* value)
{
    archive.ReadFloat(value->x).ReadFloat(value->y).ReadFloat(value->z);
    return archive.HasFailed() == 0;
}

bool NavReadHead(SArchive& archive, uint32_t version, SNavigationData* data)
{
    uint32_t state = 0;
    if (!NavReadVector(archive, &data->box.minimum) || !NavReadVector(archive, &data->box.maximum))
        return false;
    archive.ReadUInt32(state);
    data->box.state = static_cast<int32_t>(state);
    if (!NavReadVector(archive, &data->groundPoint))
        return false;
    archive.ReadFloat(data->halfExtentX).ReadFloat(data->halfExtentZ);
    // Older files keep the defaults of SNavigationData, a rectangle boundary and a circle radius
    // of 5000.
    if (version >= VERSION_BOUNDARY)
    {
        uint32_t mode = 0;
        archive.ReadUInt32(mode);
        data->boundaryMode = static_cast<int32_t>(mode);
        // The result is not tested here because the HasFailed check at the end covers this read
        // too.
        NavReadVector(archive, &data->circleCentre);
        // The file holds circleValue before circleRadius, the reverse of their order in the
        // struct; WriteBody keeps the same order.
        archive.ReadFloat(data->circleValue).ReadFloat(data->circleRadius);
    }
    return archive.HasFailed() == 0;
}

bool NavReadPathNodes(SArchive& archive, SNavigationData* data)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    // A node is three 4-byte floats, hence 12; the test has to come before the resize, which would
    // otherwise trust the count.
    if (archive.HasFailed() != 0 || !NavFits(archive, count, 12))
        return false;
    data->pathNodes.resize(count);
    for (SVector3& node : data->pathNodes)
        if (!NavReadVector(archive, &node))
            return false;
    return true;
}

bool NavReadCosts(SArchive& archive, SNavigationData* data)
{
    uint32_t rows = 0;
    archive.ReadUInt32(rows);
    // A row takes at least the 4 bytes of its own count, so this bounds the rows before the
    // reserve.
    if (archive.HasFailed() != 0 || !NavFits(archive, rows, 4))
        return false;
    // The path search reads a cost for every pair of nodes: only a square table is kept.
    bool square = rows == data->pathNodes.size();
    std::vector<std::vector<uint32_t>> costs;
    if (square)
        costs.reserve(rows);
    for (uint32_t row = 0; row < rows; ++row)
    {
        uint32_t count = 0;
        archive.ReadUInt32(count);
        if (archive.HasFailed() != 0 || !NavFits(archive, count, 4))
            return false;
        // Once false, this stays false: a single row of another length drops the table, even if
        // later rows match.
        square = square && count == data->pathNodes.size();
        if (!square)
        {
            // The remaining rows are still walked and skipped, since the groups start right after
            // the table. The multiplication cannot wrap, as NavFits has just shown that count * 4
            // is within the bytes left.
            costs.clear();
            archive.Skip(count * 4);
            continue;
        }
        std::vector<uint32_t> line(count);
        for (uint32_t& cost : line)
            archive.ReadUInt32(cost);
        if (archive.HasFailed() != 0)
            return false;
        costs.push_back(std::move(line));
    }
    if (square)
        data->costs = std::move(costs);
    return true;
}

bool NavReadGroups(SArchive& archive, uint32_t version, SNavigationData* data)
{
    uint32_t groups = 0;
    archive.ReadUInt32(groups);
    // A group takes at least 8 bytes, its key and its point count.
    if (archive.HasFailed() != 0 || !NavFits(archive, groups, 8))
        return false;
    // Three 4-byte coordinates, plus a 4-byte tag from version 315; without it the tag stays 0.
    const uint32_t recordSize = version >= VERSION_TAGGED_POINTS ? 16 : 12;
    for (uint32_t g = 0; g < groups; ++g)
    {
        uint32_t key = 0;
        uint32_t count = 0;
        archive.ReadUInt32(key).ReadUInt32(count);
        if (archive.HasFailed() != 0 || !NavFits(archive, count, recordSize))
            return false;
        std::vector<SLogicCameraPoint> points(count);
        for (SLogicCameraPoint& point : points)
        {
            archive.ReadInt32(point.point.x).ReadInt32(point.point.y).ReadInt32(point.point.z);
            if (recordSize == 16)
                archive.ReadUInt32(point.tag);
        }
        if (archive.HasFailed() != 0)
            return false;
        // When a key occurs twice, the later group replaces the earlier one.
        data->groups[key] = std::move(points);
    }
    return true;
}
} // namespace

int32_t SNavigationFile::Read(SArchive& archive, SNavigationData* data)
{
    if (data == nullptr)
        return 0;
    uint32_t unused = 0;
    uint32_t version = 0;
    archive.ReadUInt32(unused).ReadUInt32(version);
    if (archive.HasFailed() != 0)
        return 0;
    // Parsing into a local keeps the caller's data whole when a later step fails.
    SNavigationData read;
    if (!NavReadHead(archive, version, &read) || !NavReadPathNodes(archive, &read) ||
        !NavReadCosts(archive, &read))
        return 0;
    if (version >= VERSION_GROUPS && !NavReadGroups(archive, version, &read))
        return 0;
    *data = std::move(read);
    return 1;
}

// The layout is the one Read expects from version 335 on, so the header put before it must carry
// such a version.
void SNavigationFile::WriteBody(SOutput& output, const SNavigationData& data)
{
    const auto writeVector = [&output](const SVector3& v)
    { output.WriteFloat(v.x).WriteFloat(v.y).WriteFloat(v.z); };
    writeVector(data.box.minimum);
    writeVector(data.box.maximum);
    output.WriteUInt32(static_cast<uint32_t>(data.box.state));
    writeVector(data.groundPoint);
    output.WriteFloat(data.halfExtentX).WriteFloat(data.halfExtentZ);
    output.WriteUInt32(static_cast<uint32_t>(data.boundaryMode));
    writeVector(data.circleCentre);
    output.WriteFloat(data.circleValue).WriteFloat(data.circleRadius);
    output.WriteUInt32(static_cast<uint32_t>(data.pathNodes.size()));
    for (const SVector3& node : data.pathNodes)
        writeVector(node);
    output.WriteUInt32(static_cast<uint32_t>(data.costs.size()));
    for (const std::vector<uint32_t>& row : data.costs)
    {
        output.WriteUInt32(static_cast<uint32_t>(row.size()));
        for (uint32_t cost : row)
            output.WriteUInt32(cost);
    }
    output.WriteUInt32(static_cast<uint32_t>(data.groups.size()));
    for (const auto& group : data.groups)
    {
        output.WriteUInt32(group.first).WriteUInt32(static_cast<uint32_t>(group.second.size()));
        for (const SLogicCameraPoint& point : group.second)
            output.WriteInt32(point.point.x)
                .WriteInt32(point.point.y)
                .WriteInt32(point.point.z)
                .WriteUInt32(point.tag);
    }
}
