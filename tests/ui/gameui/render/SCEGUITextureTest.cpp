/*
 * Checks how a texture object and its engine texture stay in step. A load takes a new id, asks the
 * engine to create the texture under it and keeps the answer as a handle; 0 means refused, and
 * restore later uses the remembered sources to try again. Setting the recorder's result fields to
 * 0 stages such refusals. Release is checked through the DestroyTexture entries, including those
 * written when a texture goes out of scope.
 */
#include "ui/gameui/render/SCEGUITexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIAnimationTexture.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/render/GeometryBuffer.h"

// The engine renderer's textures on a recording engine UI renderer: how each kind makes its
// engine texture, the new-id rule, the draw record, glyphs, restore and release.
namespace
{
class SCEGUITextureTest : public ::testing::Test
{
protected:
    // The counter is static and outlives each test, so it is reset to make the first id of every
    // test here 100.
    void SetUp() override { CEGUI::SCEGUITexture::SetNextTextureId(100); }

    // Must come before the renderer, which uses it until its own destruction has ended.
    RecordingUiRenderer m_engine;
    CEGUI::SCEGUIRenderer m_renderer{&m_engine};
};

TEST_F(SCEGUITextureTest, ANewTextureIsASizeOneHandleWithTheDefaultDrawRecord)
{
    CEGUI::SCEGUITexture texture(&m_renderer);
    EXPECT_EQ(-1, texture.getTextureId());
    EXPECT_EQ(CEGUI::SCEGUITextureBase::KIND_TEXTURE, texture.getKind());
    EXPECT_EQ(CEGUI::Size(1, 1), texture.getSize());
    EXPECT_EQ(CEGUI::Size(1, 1), texture.getOriginalDataSize());
    EXPECT_EQ(CEGUI::Vector2(1, 1), texture.getTexelScaling());
    // The record is ten integers; a new field would have to be reflected in this list and in the
    // copies of ten below.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 0, 3, 1, 1, 1, 1, 0, 0}),
              std::vector<int32_t>(texture.GetDrawRecord(), texture.GetDrawRecord() + 10));
    EXPECT_TRUE(texture.isTransparent(1, 1));
}

TEST_F(SCEGUITextureTest, BlendValuesInvertTheFlagAndCapTheLevelWithoutTellingTheEngine)
{
    // The names count from one, so value9 and value10 are indexes 8 and 9 of the record.
    struct Case
    {
        bool flag;
        uint32_t level;
        int32_t value9;
        int32_t value10;
    };
    // A level of 300 is cut to 255, 60 passes unchanged, and 255 is the largest that is kept as
    // given.
    const Case cases[] = {{true, 300, 0, 255}, {false, 60, 1, 60}, {true, 255, 0, 255}};
    for (const Case& c : cases)
    {
        CEGUI::SCEGUITexture texture(&m_renderer);
        texture.setBlendValues(c.flag, c.level);
        EXPECT_EQ(c.value9, texture.GetDrawRecord()[8]);
        EXPECT_EQ(c.value10, texture.GetDrawRecord()[9]);
    }
    EXPECT_EQ(0u, m_engine.CountCalls("ReservedSlot7"));
}

TEST_F(SCEGUITextureTest, SetDrawRecordKeepsTheValuesAndHandsThemToTheEngine)
{
    CEGUI::SCEGUITexture texture(&m_renderer);
    // Loaded first so that the record is sent for a real id, here 100.
    texture.loadFromFile("ui/a.STexture", "", false);
    // Descending values differ from the defaults nearly everywhere, so a record left untouched or
    // copied in the wrong order would fail.
    const int32_t values[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    texture.SetDrawRecord(values);
    EXPECT_EQ((std::vector<std::string>{"ReservedSlot7 100"}),
              m_engine.CallsStartingWith("ReservedSlot7"));
    ASSERT_EQ(1u, m_engine.drawRecords.size());
    EXPECT_EQ(std::vector<int32_t>(values, values + 10), m_engine.drawRecords[0]);
    EXPECT_EQ(9, texture.GetDrawRecord()[0]);
}

TEST_F(SCEGUITextureTest, EachLoadReleasesTheOldEngineTextureAndTakesANewId)
{
    CEGUI::SCEGUITexture texture(&m_renderer);
    texture.loadFromFile("ui/a.STexture", "imagesets", true);
    texture.loadFromUrl("https://example.invalid/b.png");
    // Sixteen bytes: 2 by 2 pixels of four bytes each.
    const uint8_t pixels[16] = {};
    texture.loadFromMemory(pixels, CEGUI::Size(2, 2), CEGUI::Texture::PF_RGBA);
    // The first load releases nothing because there is no id yet. Each later one releases the old
    // id before it creates the next, so the two never exist together in the engine.
    EXPECT_EQ((std::vector<std::string>{"CreateTexture 100,ui/a.STexture,1", "DestroyTexture 100",
                                        "CreateTextureFromURL 101,https://example.invalid/b.png",
                                        "DestroyTexture 101", "ReservedSlot13 102,2,2,2"}),
              m_engine.TakeCalls());
    EXPECT_EQ(102, texture.getTextureId());
    EXPECT_EQ(std::vector<int32_t>{102}, m_engine.textures);
}

// The engine loads file and URL textures on its own thread, later: their size is unknown here,
// so their images pass texture coordinates in pixels (a scaling of 1), which the engine divides
// by the size it loaded.
TEST_F(SCEGUITextureTest, FileAndUrlTexturesPassPixelCoordinatesForTheEngineToScale)
{
    CEGUI::SCEGUITexture file(&m_renderer);
    file.loadFromFile("ui/a.STexture", "imagesets", true);
    EXPECT_EQ(CEGUI::Size(0, 0), file.getSize());
    EXPECT_EQ(CEGUI::Vector2(1, 1), file.getTexelScaling());
    EXPECT_EQ(CEGUI::String("imagesets"), file.getResourceGroup());
    EXPECT_EQ(1, file.getEngineHandle());

    CEGUI::SCEGUITexture url(&m_renderer);
    // The engine refuses this one. The address is remembered all the same, since a restore needs
    // it, and the handle of 0 marks the texture as not made.
    m_engine.createTextureFromUrlResult = 0;
    url.loadFromUrl("https://example.invalid/b.png");
    EXPECT_EQ(CEGUI::Size(0, 0), url.getSize());
    EXPECT_EQ(CEGUI::Vector2(1, 1), url.getTexelScaling());
    EXPECT_EQ(CEGUI::String("https://example.invalid/b.png"), url.getFileName());
    EXPECT_EQ(0, url.getEngineHandle());
}

TEST_F(SCEGUITextureTest, MemoryTexturesKeepTwoOrFourBytesAPixel)
{
    // The code is the format number passed to the engine, and bytes is the size of the copy the
    // texture keeps for restoring.
    struct Case
    {
        CEGUI::Texture::PixelFormat format;
        int32_t code;
        size_t bytes;
    };
    // For 3 by 5 pixels, PF_RGB keeps 30 bytes at two a pixel and PF_RGBA keeps 60 at four.
    const Case cases[] = {{CEGUI::Texture::PF_RGB, 1, 3 * 5 * 2},
                          {CEGUI::Texture::PF_RGBA, 2, 3 * 5 * 4}};
    // Sized for the larger format, so both cases can read from the same array.
    const std::vector<uint8_t> pixels(3 * 5 * 4, 0x5A);
    for (const Case& c : cases)
    {
        CEGUI::SCEGUITexture texture(&m_renderer);
        texture.loadFromMemory(pixels.data(), CEGUI::Size(3, 5), c.format);
        EXPECT_EQ(c.code, texture.getPixelFormatCode());
        EXPECT_EQ(c.bytes, texture.getPixelCopySize());
        EXPECT_EQ("ReservedSlot13 " + std::to_string(texture.getTextureId()) + ",3,5," +
                      std::to_string(c.code),
                  m_engine.CallsStartingWith("ReservedSlot13").back());
    }
}

TEST_F(SCEGUITextureTest, RenderTexturesTakeTheirSizeAndTexelScaling)
{
    CEGUI::SCEGUITexture texture(&m_renderer);
    texture.makeRenderTexture(CEGUI::Size(64, 32), false);
    // The last number is the opposite of the flag passed in: false is logged as 1, true as 0.
    EXPECT_EQ((std::vector<std::string>{"ReservedSlot12 100,64,32,1"}), m_engine.TakeCalls());
    EXPECT_EQ(CEGUI::Size(64, 32), texture.getSize());
    // The scaling turns pixels into the 0 to 1 range: at width 64, pixel 32 maps to 0.5.
    EXPECT_EQ(CEGUI::Vector2(1.0f / 64, 1.0f / 32), texture.getTexelScaling());
    EXPECT_EQ(1, texture.getEngineHandle());

    CEGUI::SCEGUIRenderer alone(nullptr);
    CEGUI::SCEGUITexture unbacked(&alone);
    // The size and the screen flag are kept even though nothing could be created.
    unbacked.makeRenderTexture(CEGUI::Size(16, 16), true);
    EXPECT_EQ(-1, unbacked.getTextureId()) << "no engine: no id";
    EXPECT_EQ(CEGUI::Size(16, 16), unbacked.getSize());
    EXPECT_TRUE(unbacked.isScreenRenderTexture());
}

TEST_F(SCEGUITextureTest, GlyphsGoToTheFontTextureWhichSetsTheSize)
{
    CEGUI::Texture& font = m_renderer.createFontTexture();
    const uint16_t texels[6] = {};
    EXPECT_TRUE(font.drawGlyph(texels, 4, 5, 3, 2, CEGUI::Texture::GLYPH_FORMAT_LUMINANCE_ALPHA));
    EXPECT_EQ("DrawTexToFont 100,4,5,3,2", m_engine.calls.back());
    EXPECT_EQ(CEGUI::Size(1024, 1024), font.getSize());
    EXPECT_EQ(CEGUI::Vector2(1.0f / 1024, 1.0f / 1024), font.getTexelScaling());
    // The engine's 0 is handed on to the caller as false.
    m_engine.drawTexToFontResult = 0;
    EXPECT_FALSE(font.drawGlyph(texels, 4, 5, 3, 2, 1));

    CEGUI::SCEGUIRenderer alone(nullptr);
    CEGUI::SCEGUITexture unbacked(&alone);
    EXPECT_FALSE(unbacked.drawGlyph(texels, 0, 0, 3, 2, 1));
}

TEST_F(SCEGUITextureTest, RestoreRemakesFromTheStrongestSourceOnlyWithoutAnEngineHandle)
{
    const uint8_t pixels[8] = {};
    // The flags choose which sources the texture has been given before the restore; call is the
    // name of the engine call that the restore should make.
    struct Case
    {
        const char* what;
        bool size;
        bool memory;
        bool url;
        bool loadFlag;
        std::string call;
    };
    // Each case drops the strongest source left, which shows the order: render size, pixel copy,
    // URL, file.
    const Case cases[] = {
        {"size over all", true, true, true, true, "ReservedSlot12"},
        {"pixel copy over url and file", false, true, true, true, "ReservedSlot13"},
        {"url over file", false, false, true, true, "CreateTextureFromURL"},
        {"file with its flag", false, false, false, true, "CreateTexture"},
        {"file without", false, false, false, false, "CreateTexture"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CEGUI::SCEGUITexture texture(&m_renderer);
        // Every source refused by the engine, so that restore has work to do.
        m_engine.createTextureResult = 0;
        m_engine.createTextureFromUrlResult = 0;
        m_engine.renderTextureResult = 0;
        // The sources are loaded one after another into the same texture, so earlier ones must
        // still be remembered when a later one takes over. The file is always given, as the last
        // resort.
        texture.loadFromFile("ui/f.STexture", "imagesets", c.loadFlag);
        if (c.url)
            texture.loadFromUrl("https://example.invalid/u.png");
        if (c.memory)
            texture.loadFromMemory(pixels, CEGUI::Size(2, 2), CEGUI::Texture::PF_RGB);
        if (c.size)
            texture.makeRenderTexture(CEGUI::Size(8, 8), true);
        // With a handle other than 0 the restore would do nothing, and the checks below would read
        // calls that are not there.
        ASSERT_EQ(0, texture.getEngineHandle());
        m_engine.TakeCalls();
        texture.restore(&m_renderer);
        const std::vector<std::string> calls = m_engine.TakeCalls();
        ASSERT_EQ(2u, calls.size());
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the entry begins with this text.
        EXPECT_EQ(0u, calls[0].rfind("DestroyTexture ", 0)) << "the old id is released first";
        // The added space keeps CreateTexture from also matching CreateTextureFromURL.
        EXPECT_EQ(0u, calls[1].rfind(c.call + " ", 0)) << calls[1];
        if (c.call == "CreateTexture")
        {
            EXPECT_EQ(c.loadFlag ? ",1" : ",0", calls[1].substr(calls[1].size() - 2));
        }
        if (c.call == "ReservedSlot12")
        {
            // The texture was made with the screen flag set, and the restore must pass it on
            // again, hence the final 0.
            EXPECT_EQ(",8,8,0", calls[1].substr(calls[1].size() - 6));
        }
        // The group came with the file load and must survive the other loads and the restore.
        EXPECT_EQ(CEGUI::String("imagesets"), texture.getResourceGroup());
    }

    // The refusals set in the loop live in the shared engine, so they have to be undone for a load
    // to succeed.
    m_engine.createTextureResult = 1;
    CEGUI::SCEGUITexture held(&m_renderer);
    held.loadFromFile("ui/f.STexture", "", false);
    m_engine.TakeCalls();
    held.restore(&m_renderer);
    EXPECT_TRUE(m_engine.calls.empty()) << "an engine handle means nothing to restore";
}

TEST_F(SCEGUITextureTest, AnActiveTextureIsRestoredByTheBufferThatTakesIt)
{
    // Refused at first, so the texture holds id 100 but no handle.
    m_engine.createTextureResult = 0;
    CEGUI::Texture& texture = m_renderer.createTexture("ui/f.STexture", "", false);
    m_engine.createTextureResult = 1;
    m_engine.TakeCalls();
    // Taking the texture as active is what triggers the restore: the buffer has id 100 released
    // and the texture made anew as 101.
    m_renderer.createGeometryBuffer().setActiveTexture(&texture, false);
    EXPECT_EQ((std::vector<std::string>{"DestroyTexture 100", "CreateTexture 101,ui/f.STexture,0"}),
              m_engine.TakeCalls());
}

TEST_F(SCEGUITextureTest, ADeletedTextureReleasesItsEngineTexture)
{
    {
        CEGUI::SCEGUITexture texture(&m_renderer);
        texture.loadFromFile("ui/a.STexture", "", false);
    }
    {
        // Never loaded, yet its destructor still sends a release, with the id -1. The separate
        // blocks fix the order of the two destructions.
        CEGUI::SCEGUITexture never(&m_renderer);
    }
    EXPECT_EQ((std::vector<std::string>{"DestroyTexture 100", "DestroyTexture -1"}),
              m_engine.CallsStartingWith("DestroyTexture"));
}

TEST_F(SCEGUITextureTest, AnimationTexturesAreNamedEngineTexturesThatRestoreAndRelease)
{
    {
        CEGUI::SCEGUIAnimationTexture texture(&m_renderer, "fire_anim");
        EXPECT_EQ(CEGUI::SCEGUITextureBase::KIND_ANIMATION, texture.getKind());
        EXPECT_EQ(CEGUI::Size(0, 0), texture.getSize());
        texture.setSize(CEGUI::Size(30, 40));
        EXPECT_EQ(CEGUI::Size(30, 40), texture.getOriginalDataSize());
        EXPECT_FALSE(texture.isTransparent(0, 0));
        // An animation texture reports success without reading the texels, so null is fine here,
        // and the log below shows no glyph call.
        EXPECT_TRUE(texture.drawGlyph(nullptr, 0, 0, 0, 0, 1));
        texture.restore(&m_renderer);
        EXPECT_EQ(100, texture.getTextureId());
        EXPECT_EQ(1, texture.getEngineHandle());
        texture.restore(&m_renderer);
        EXPECT_EQ(100, texture.getTextureId()) << "held: nothing to restore";
    }
    // One creation in spite of two restores, and one release from the destructor.
    EXPECT_EQ((std::vector<std::string>{"CreateTexture 100,fire_anim,0", "DestroyTexture 100"}),
              m_engine.TakeCalls());
}

// Needs no renderer, since the counter is static. Minus one marks a texture without an id, so it
// must never be given out.
TEST(SCEGUITextureIdTest, IdsCountUpAndSkipTheNoneValue)
{
    CEGUI::SCEGUITexture::SetNextTextureId(-3);
    EXPECT_EQ(-3, CEGUI::SCEGUITexture::NextTextureId());
    EXPECT_EQ(-2, CEGUI::SCEGUITexture::NextTextureId());
    EXPECT_EQ(0, CEGUI::SCEGUITexture::NextTextureId()) << "-1 is skipped";
    // Moves the counter back to positive ids for tests that run later in the same process without
    // setting it.
    CEGUI::SCEGUITexture::SetNextTextureId(1);
}
} // namespace
