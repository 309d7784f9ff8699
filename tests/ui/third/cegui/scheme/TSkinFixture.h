#pragma once

#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/factory/TFactoryFixture.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeSoundPlayer.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/factory/WindowRendererModule.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The XML parser of the skin tests: RapidXML, journalling each file it parses as
// "parse <group>/<file>" and the active load scale in force as " scale <value>" or " unscaled".
class TJournalParser : public CEGUI::RapidXMLParser
{
public:
    explicit TJournalParser(std::vector<std::string>& journalOut) : journal(journalOut) {}

    void parseXMLFile(CEGUI::XMLHandler& handler, const CEGUI::String& filename,
                      const CEGUI::String& schemaName, const CEGUI::String& resourceGroup) override
    {
        const float* scale = CEGUI::PropertyHelper::getActiveLoadScale();
        journal.push_back(std::string("parse ") + resourceGroup.c_str() + "/" + filename.c_str() +
                          (scale ? " scale " + std::to_string(*scale) : std::string(" unscaled")));
        RapidXMLParser::parseXMLFile(handler, filename, schemaName, resourceGroup);
    }

    std::vector<std::string>& journal;
};

// The fake renderer, journalling each texture it makes from a file as "texture <group>/<file>".
class TJournalRenderer : public FakeRenderer
{
public:
    explicit TJournalRenderer(std::vector<std::string>& journalOut) : m_journal(journalOut) {}

    CEGUI::Texture& createTexture(const CEGUI::String& filename, const CEGUI::String& resourceGroup,
                                  bool hitTest) override
    {
        m_journal.push_back(std::string("texture ") + resourceGroup.c_str() + "/" +
                            filename.c_str());
        return FakeRenderer::createTexture(filename, resourceGroup, hitTest);
    }
    using FakeRenderer::createTexture;

private:
    std::vector<std::string>& m_journal;
};

// Registers one test renderer type (any window class), journalling "renderer <name>" and whether
// the skin's alias "Look/Root" and mapping "Look/Static" exist at that moment.
class TJournalRegisterer : public CEGUI::WRFactoryRegisterer
{
public:
    TJournalRegisterer(const char* type, std::vector<std::string>& journalOut)
        : WRFactoryRegisterer(CEGUI::String(type)), m_factory(type, "Window"), m_journal(journalOut)
    {
    }

protected:
    void doFactoryAdd(CEGUI::WindowRendererManager& manager) const override
    {
        const CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        m_journal.push_back(
            std::string("renderer ") + d_type.c_str() +
            (factories.getAliasTargets("Look/Root") ? " +alias" : "") +
            (factories.findFalagardWindowMapping("Look/Static") ? " +mapping" : ""));
        manager.addFactory(&m_factory);
    }

private:
    mutable TRendererFactory m_factory;
    std::vector<std::string>& m_journal;
};

// The window-renderer module handed to the System: test renderers under the stock names the
// skin maps to.
class TSkinRendererModule : public CEGUI::WindowRendererModule
{
public:
    explicit TSkinRendererModule(std::vector<std::string>& journal)
    {
        for (const char* type :
             {"Falagard/Default", "Falagard/Static", "Falagard/StaticImage", "Falagard/StaticText"})
            d_registry.push_back(std::make_unique<TJournalRegisterer>(type, journal));
    }
};

// A System over the journalling parser, renderer and renderer module, a fake sound player and
// a plain-file provider whose groups are the folders of the test skin under tests/data/ui
// ("schemes", "imagesets", "fonts", "looknfeels", "sound_effects", "layouts"), and a fresh folder
// of the test ("images", "temp", the default group), which holds a link to the system font
// "DejaVuSans.ttf". The window manager's default group is "layouts".
class TSkinFixture : public ::testing::Test
{
protected:
    TSkinFixture() : parser(journal), renderer(journal), module(journal)
    {
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        for (const auto& group : {std::pair<const char*, const char*>{"schemes", "schemes"},
                                  {"imagesets", "imagesets"},
                                  {"fonts", "fonts"},
                                  {"looknfeels", "looknfeel"},
                                  {"sound_effects", "sounds"},
                                  {"layouts", "layouts"}})
            provider.setResourceGroupDirectory(group.first, (data + group.second).c_str());
        std::error_code ignored;
        std::filesystem::create_symlink(PLATFORM_SYSTEM_FONT_PATH, dir / "DejaVuSans.ttf", ignored);
        provider.setResourceGroupDirectory("images", dir.Path().c_str());
        provider.setResourceGroupDirectory("temp", dir.Path().c_str());
        provider.setDefaultResourceGroup("temp");
        renderer.fileTextureSize = CEGUI::Size(32.0f, 32.0f);
        // As the UI manager sets it; layout imports without a group read from it.
        CEGUI::WindowManager::setDefaultResourceGroup("layouts");
        StartSystem(1.0f);
    }
    ~TSkinFixture() override
    {
        StopSystem();
        CEGUI::WindowManager::setDefaultResourceGroup("");
    }

    /// A fresh System at `scale`; the journal and the log are recorded from here on.
    void StartSystem(float scale)
    {
        StopSystem();
        CEGUI::System::create(&renderer, &provider, &parser, nullptr, nullptr, "", "", &module,
                              &sounds, nullptr, nullptr);
        CEGUI::System::getSingleton().setSystemScale(scale);
        log = std::make_unique<TRecordingLogRoute>();
        journal.clear();
    }
    void StopSystem()
    {
        log.reset();
        CEGUI::System::destroy();
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    /// Writes `body` as the scheme file `name` of group "temp" inside a "GUIScheme" named
    /// `schemeName`, and loads it.
    CEGUI::Scheme& LoadScheme(const std::string& name, const std::string& schemeName,
                              const std::string& body)
    {
        WriteFile(name, "<GUIScheme Name=\"" + schemeName + "\">" + body + "</GUIScheme>");
        return Schemes().create(name.c_str());
    }
    /// The test skin "Look" from group "schemes".
    CEGUI::Scheme& LoadSkin() { return Schemes().create("Look.scheme", "schemes"); }

    bool Logged(const std::string& line) const
    {
        const auto& messages = log->Messages();
        return std::find(messages.begin(), messages.end(), line) != messages.end();
    }

    static CEGUI::SchemeManager& Schemes() { return CEGUI::SchemeManager::getSingleton(); }

    std::vector<std::string> journal;
    TTempDir dir;
    TJournalParser parser;
    TJournalRenderer renderer;
    TSkinRendererModule module;
    FakeSoundPlayer sounds;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<TRecordingLogRoute> log;
};
