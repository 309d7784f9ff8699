/*
 * Turns the billboard records into flat runs of four-byte values and back, with one reader and one
 * writer per record type. A writer puts fields out in the order its reader takes them, so a change
 * to one has to be made in the other and in the header's byte counts. Colours pass through two
 * shared helpers that move alpha to the front on writing and to the back on reading.
 */
#include "engine/scene/mesh/SStaticMeshRecords.h"

#include "engine/base/io/SInput.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/io/SVectorIO.h"

namespace
{
// Colours are held r, g, b, a and stored a, r, g, b.
void RecordReadColor(SInput& input, float* rgba)
{
    // Stored values 1, 0.5, 0.25, 0 end up as rgba {0.5, 0.25, 0, 1}.
    input.ReadFloat(rgba[3]).ReadFloat(rgba[0]).ReadFloat(rgba[1]).ReadFloat(rgba[2]);
}

void RecordWriteColor(SOutput& output, const float* rgba)
{
    output.WriteFloat(rgba[3]).WriteFloat(rgba[0]).WriteFloat(rgba[1]).WriteFloat(rgba[2]);
}
} // namespace

SInput& operator>>(SInput& input, SMeshLeafBill& bill)
{
    SReadVector3(input, bill.position);
    RecordReadColor(input, bill.color);
    return input.ReadFloat(bill.width).ReadFloat(bill.height);
}

SOutput& operator<<(SOutput& output, const SMeshLeafBill& bill)
{
    SWriteVector3(output, bill.position);
    RecordWriteColor(output, bill.color);
    return output.WriteFloat(bill.width).WriteFloat(bill.height);
}

SInput& operator>>(SInput& input, SMeshInsBill& bill)
{
    SReadVector3(input, bill.position);
    RecordReadColor(input, bill.color);
    input.ReadFloat(bill.size).ReadFloat(bill.height).ReadUInt32(bill.newSway);
    return input.ReadFloat(bill.swayAngle).ReadFloat(bill.swayAmplitude).ReadFloat(bill.swayRate);
}

SOutput& operator<<(SOutput& output, const SMeshInsBill& bill)
{
    SWriteVector3(output, bill.position);
    RecordWriteColor(output, bill.color);
    output.WriteFloat(bill.size).WriteFloat(bill.height).WriteUInt32(bill.newSway);
    return output.WriteFloat(bill.swayAngle)
        .WriteFloat(bill.swayAmplitude)
        .WriteFloat(bill.swayRate);
}

SInput& operator>>(SInput& input, SRoseBill& bill)
{
    SReadVector3(input, bill.offset);
    SReadVector3(input, bill.scale);
    input.ReadFloat(bill.params[0]).ReadFloat(bill.params[1]).ReadFloat(bill.params[2]);
    RecordReadColor(input, bill.color);
    RecordReadColor(input, bill.secondColor);
    input.ReadFloat(bill.param1).ReadFloat(bill.param2).ReadFloat(bill.batchParameter);
    input.ReadUInt32(bill.prepareFlag).ReadFloat(bill.param3);
    // The stored sway values are dropped: every plant draws new ones when first prepared.
    float scratch = 0.0f;
    // Both values still have to be read: without this step param5 and param6 would receive the
    // sway pair.
    input.ReadFloat(scratch).ReadFloat(scratch);
    input.ReadFloat(bill.param5).ReadFloat(bill.param6);
    // Set only after the stored flag has been read, so the file's value never survives.
    bill.prepareFlag = 1;
    return input;
}

SOutput& operator<<(SOutput& output, const SRoseBill& bill)
{
    SWriteVector3(output, bill.offset);
    SWriteVector3(output, bill.scale);
    output.WriteFloat(bill.params[0]).WriteFloat(bill.params[1]).WriteFloat(bill.params[2]);
    RecordWriteColor(output, bill.color);
    RecordWriteColor(output, bill.secondColor);
    output.WriteFloat(bill.param1).WriteFloat(bill.param2).WriteFloat(bill.batchParameter);
    output.WriteUInt32(bill.prepareFlag).WriteFloat(bill.param3);
    // The reader ignores these two, but they hold their place and keep the record at 26 values,
    // 104 bytes.
    output.WriteFloat(bill.swayAmplitude).WriteFloat(bill.swayRate);
    return output.WriteFloat(bill.param5).WriteFloat(bill.param6);
}
