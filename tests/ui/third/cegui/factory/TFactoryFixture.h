/*
 * Provides a gtest fixture and the test doubles for tests of the window and window renderer
 * factory managers. The fixture brings up a System over a fake renderer, then records the log; its
 * helper methods create factories, keep ownership of them and register their raw pointers with the
 * matching manager. Windows made by a test type come back to their factory to be freed, which
 * notes their names in the fixture's list, while renderer factories count what they create and
 * destroy. The System is destroyed in the fixture's destructor body, while the factories and that
 * list, being members, are still alive.
 */
#pragma once

#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/factory/WindowFactory.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererFactory.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A window whose class test answers for "Window" and for the class names it is given, and
// whose renderer check refuses the class names it is told to.
class TClassWindow : public CEGUI::Window
{
public:
    TClassWindow(const CEGUI::String& type, const CEGUI::String& name) : Window(type, name) {}

    // Both lists start empty, so a window straight from the factory answers as the base class does
    // and accepts every renderer. Tests fill them on the finished window.
    std::vector<std::string> classes;
    std::vector<std::string> invalidRendererClasses;

protected:
    bool testClassName_impl(const CEGUI::String& className) const override
    {
        for (const std::string& name : classes)
        {
            if (className == name.c_str())
                return true;
        }
        // A name missing from the list is not refused here; the base class still decides, so its
        // own class names keep working.
        return Window::testClassName_impl(className);
    }
    // The base class check is not consulted: whatever is not listed as invalid is accepted.
    bool validateWindowRenderer(const CEGUI::String& className) const override
    {
        for (const std::string& name : invalidRendererClasses)
        {
            if (className == name.c_str())
                return false;
        }
        return true;
    }
};

// The factory of one test type; it records the names of the windows it frees, in order.
class TRecordingFactory : public CEGUI::WindowFactory
{
public:
    // Keeps a reference to the list and not a copy, so the list has to outlive the factory.
    TRecordingFactory(const char* type, std::vector<std::string>& freedLog)
        : WindowFactory(CEGUI::String(type)), freed(freedLog)
    {
    }
    CEGUI::Window* createWindow(const CEGUI::String& name) override
    {
        return new TClassWindow(d_type, name);
    }
    void destroyWindow(CEGUI::Window* window) override
    {
        // The name has to be read before the window is deleted.
        freed.push_back(window->getName().c_str());
        delete window;
    }

    std::vector<std::string>& freed;
};

// A property that a test renderer brings to its window.
class TRendererProperty : public CEGUI::Property
{
public:
    explicit TRendererProperty(const char* name)
        : Property(CEGUI::String(name), "test", "string", "", true, false)
    {
    }
    // Both accessors ignore the receiver, and set drops its value, so reading gives "x" whatever
    // was written before.
    CEGUI::String get(const CEGUI::PropertyReceiver*) const override { return "x"; }
    void set(CEGUI::PropertyReceiver*, const CEGUI::String&) override {}
};

// A renderer of a given name and required window class, with optional properties.
class TRenderer : public CEGUI::WindowRenderer
{
public:
    TRenderer(const CEGUI::String& name, const CEGUI::String& className,
              const std::vector<CEGUI::Property*>& properties)
        : WindowRenderer(name, className)
    {
        // The pointers come from the factory, which hands the same ones to every renderer it
        // makes. This class does not delete them; they stay with the test that created them.
        for (CEGUI::Property* property : properties)
            registerProperty(property);
    }
    void render() override {}
};

class TRendererFactory : public CEGUI::WindowRendererFactory
{
public:
    TRendererFactory(const char* name, const char* className,
                     std::vector<CEGUI::Property*> rendererProperties = {})
        : WindowRendererFactory(CEGUI::String(name)), windowClass(className),
          properties(std::move(rendererProperties))
    {
    }
    CEGUI::WindowRenderer* create() override
    {
        // Counting here and in destroy lets a test compare the two totals and notice a renderer
        // that was not given back.
        ++created;
        return new TRenderer(d_factoryName, windowClass, properties);
    }
    void destroy(CEGUI::WindowRenderer* renderer) override
    {
        ++destroyed;
        delete renderer;
    }

    CEGUI::String windowClass;
    std::vector<CEGUI::Property*> properties;
    int created = 0;
    int destroyed = 0;
};

// A System over the fake renderer with the toolkit's log recorded; test factories are added
// with `AddType` and `AddRenderer` and outlive the System, which frees the windows left.
class TFactoryFixture : public ::testing::Test
{
protected:
    TFactoryFixture()
    {
        // Takes the addresses of two members. Members are constructed before this body runs and
        // destroyed after the destructor's body, so both are alive for the whole life of the
        // System.
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        // Attached only after the System is up, so messages from its start are not recorded and
        // tests can compare the whole log with an exact list.
        log = std::make_unique<TRecordingLogRoute>();
    }
    ~TFactoryFixture() override
    {
        // Recording ends before the System goes. Destroying the System then frees the remaining
        // windows through their factories, which write to `freed`.
        log.reset();
        CEGUI::System::destroy();
    }

    TRecordingFactory& AddType(const char* type)
    {
        // The vector holds pointers, so when it grows the factories stay where they are, and both
        // the registered address and the returned reference remain valid.
        types.push_back(std::make_unique<TRecordingFactory>(type, freed));
        Factories().addFactory(types.back().get());
        return *types.back();
    }
    TRendererFactory& AddRenderer(const char* name, const char* className = "Window",
                                  std::vector<CEGUI::Property*> properties = {})
    {
        renderers.push_back(
            std::make_unique<TRendererFactory>(name, className, std::move(properties)));
        Renderers().addFactory(renderers.back().get());
        return *renderers.back();
    }

    static CEGUI::WindowFactoryManager& Factories()
    {
        return CEGUI::WindowFactoryManager::getSingleton();
    }
    static CEGUI::WindowRendererManager& Renderers()
    {
        return CEGUI::WindowRendererManager::getSingleton();
    }
    static CEGUI::WindowManager& Windows() { return CEGUI::WindowManager::getSingleton(); }

    // Returns a snapshot; messages logged later do not appear in it.
    std::vector<std::string> Messages() const { return log->Messages(); }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    // Declared before `types`, so it is destroyed after the factories that refer to it.
    std::vector<std::string> freed;
    std::vector<std::unique_ptr<TRecordingFactory>> types;
    std::vector<std::unique_ptr<TRendererFactory>> renderers;
    std::unique_ptr<TRecordingLogRoute> log;
};
