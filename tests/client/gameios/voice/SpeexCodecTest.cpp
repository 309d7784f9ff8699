/*
 * Checks the codec against reference packets and samples made by the test helpers, one frame being
 * 160 samples or 320 bytes of PCM and, at quality 4, a 20-byte packet. The cases cover the open
 * count, the accepted quality range, the padding of a short last frame and the packet lengths that
 * decode accepts. Encoding and decoding carry state from frame to frame, so each comparison starts
 * with a fresh codec and keeps the frames in order.
 */
#include "client/gameios/voice/SpeexCodec.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/client/gameios/voice/TVoiceFiles.h"

namespace
{
// Copies the bytes rather than casting the string's pointer, which need not be aligned for
// int16_t. An odd last byte would be dropped by the division.
std::vector<int16_t> Samples(const std::string& pcm)
{
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}
} // namespace

TEST(SpeexCodecTest, QualityOutsideOneToTenLeavesTheCodecClosed)
{
    const std::vector<int16_t> samples = Samples(TVoiceFiles::MakePcm(1));
    // A valid packet, so a decode result of 0 below can only come from the codec being closed.
    const std::string packet = TVoiceFiles::ReferenceEncode(TVoiceFiles::MakePcm(1))[0];
    for (int32_t quality : {0, 11, -1})
    {
        SpeexCodec codec;
        codec.open(quality);
        int16_t out[SpeexCodec::FRAME_SAMPLES];
        EXPECT_TRUE(codec.encode(samples.data(), 160).empty()) << quality;
        EXPECT_EQ(codec.decode(reinterpret_cast<const uint8_t*>(packet.data()),
                               static_cast<int32_t>(packet.size()), out),
                  0)
            << quality;
    }
}

TEST(SpeexCodecTest, OpenCountKeepsTheCodecUntilTheLastClose)
{
    const std::vector<int16_t> samples = Samples(TVoiceFiles::MakePcm(1));
    SpeexCodec codec;
    codec.open(4);
    codec.open(4);
    codec.close();
    EXPECT_EQ(codec.encode(samples.data(), 160).size(), 20u);
    codec.close();
    EXPECT_TRUE(codec.encode(samples.data(), 160).empty());
    // A close too many does nothing; the codec opens again afterwards.
    codec.close();
    // Shows that the count stops at zero: had the extra close taken it to -1, this open would only
    // bring it back to 0 and the encode below would give nothing.
    codec.open(4);
    EXPECT_EQ(codec.encode(samples.data(), 160).size(), 20u);
}

TEST(SpeexCodecTest, EncodesWholeFramesAsLibspeexDoesAtQualityFour)
{
    const std::string pcm = TVoiceFiles::MakePcm(5);
    const std::vector<int16_t> samples = Samples(pcm);
    SpeexCodec codec;
    codec.open(4);
    // The packets come back joined with no lengths between them: 5 frames make 100 bytes.
    const std::string packets = codec.encode(samples.data(), 5 * 160);
    std::string expected;
    for (const std::string& packet : TVoiceFiles::ReferenceEncode(pcm))
    {
        EXPECT_EQ(packet.size(), 20u);
        expected += packet;
    }
    EXPECT_EQ(packets, expected);
}

TEST(SpeexCodecTest, ShortLastFrameIsCompletedWithSilence)
{
    // Exactly 200 samples on the heap: a read past them would be caught by the sanitizer.
    const std::string pcm = TVoiceFiles::MakePcm(2);
    std::vector<int16_t> samples(200);
    std::memcpy(samples.data(), pcm.data(), 400);
    SpeexCodec codec;
    codec.open(4);
    const std::string packets = codec.encode(samples.data(), 200);

    std::string padded = pcm;
    // 400 bytes are the 200 samples given to the codec: one full frame and 40 samples of the
    // second. Zeroing the other 240 bytes gives the reference the 120 silent samples the codec
    // must add.
    std::memset(&padded[400], 0, padded.size() - 400);
    std::string expected;
    for (const std::string& packet : TVoiceFiles::ReferenceEncode(padded))
        expected += packet;
    EXPECT_EQ(packets.size(), 40u);
    EXPECT_EQ(packets, expected);
}

TEST(SpeexCodecTest, DecodesATwentyByteFrameIntoOneHundredSixtySamples)
{
    const std::vector<std::string> packets = TVoiceFiles::ReferenceEncode(TVoiceFiles::MakePcm(3));
    const std::string expected = TVoiceFiles::ReferenceDecodeGroup(packets);
    SpeexCodec codec;
    codec.open(4);
    std::string decoded;
    for (const std::string& packet : packets)
    {
        ASSERT_EQ(packet.size(), 20u);
        int16_t out[SpeexCodec::FRAME_SAMPLES] = {};
        ASSERT_EQ(codec.decode(reinterpret_cast<const uint8_t*>(packet.data()), 20, out), 160);
        decoded.append(reinterpret_cast<const char*>(out), sizeof(out));
    }
    EXPECT_EQ(decoded, expected);
}

TEST(SpeexCodecTest, PacketsThatAreEmptyOrLongerThanTwoHundredBytesAreNotDecoded)
{
    SpeexCodec codec;
    codec.open(4);
    const std::vector<uint8_t> big(201, 0x55);
    int16_t out[SpeexCodec::FRAME_SAMPLES];
    // A marker value, to show that a refused packet leaves the output buffer untouched at both
    // ends.
    for (int16_t& sample : out)
        sample = 77;
    EXPECT_EQ(codec.decode(big.data(), 201, out), 0);
    EXPECT_EQ(codec.decode(big.data(), 0, out), 0);
    EXPECT_EQ(out[0], 77);
    EXPECT_EQ(out[159], 77);
    // 200 is the longest length accepted. The bytes are only filler, so the sample count is
    // checked and not the sound.
    EXPECT_EQ(codec.decode(big.data(), 200, out), 160);
}
