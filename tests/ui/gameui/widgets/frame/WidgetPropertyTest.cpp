#include "ui/gameui/widgets/frame/SWidgetProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/frame/SFixture.h"
#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/property/PropertyChain.h"

// Widget properties: one shared object per property class, found through the class chain (a
// class's own table first, so a derived class's property hides its base's), iterated own
// properties first in hash order with one cursor per class, read and written by name through
// the widget's accessors.
namespace
{
using namespace CEGUI;

/// A property that only names itself (its value is its default).
class TNamedProperty : public SWidgetProperty
{
public:
    TNamedProperty(const char* name, const char* defaultValue)
        : SWidgetProperty(name, "test", "string", defaultValue)
    {
    }
    String get(const PropertyReceiver*) const override { return getDefault(nullptr); }
    void set(PropertyReceiver*, const String& value) override { lastSet = value; }

    String lastSet;
};

TNamedProperty s_childAlpha("FrameAlpha", "child");
TNamedProperty s_childWindowAlpha("Alpha", "child");

/// A widget derived from the fixture whose two properties share their names with a property
/// of the fixture and one of the Window.
class TChildFixture : public PropertyChain<TChildFixture, SFixture>
{
public:
    TChildFixture() : PropertyChain(String("CEGUI/ChildFixture"), String("child")) {}

    static PropertyInitializer d_propertyInitializer;
};
PropertyInitializer TChildFixture::d_propertyInitializer{&s_childAlpha, &s_childWindowAlpha};

class WidgetPropertyTest : public TFrameTest
{
protected:
    static std::vector<Property*> Iterate(PropertySet& set)
    {
        std::vector<Property*> properties;
        set.beginPropertyIteration();
        while (Property* property = set.nextProperty())
            properties.push_back(property);
        return properties;
    }
};

TEST_F(WidgetPropertyTest, PropertiesReadAndWriteTheWidgetByName)
{
    SFixture fixture(String(SFixture::WidgetTypeName), String("fixture"));
    EXPECT_EQ(fixture.getProperty("FrameAlpha"), String("1"));
    EXPECT_TRUE(fixture.isPropertyDefault("FrameAlpha"));
    fixture.setProperty("FrameAlpha", "0.5");
    EXPECT_FLOAT_EQ(fixture.GetFrameAlpha(), 0.5f);
    EXPECT_EQ(fixture.getProperty("FrameAlpha"), String("0.5"));
    EXPECT_FALSE(fixture.isPropertyDefault("FrameAlpha"));
    fixture.setProperty("FrameImageset", "Frame");
    EXPECT_EQ(fixture.GetFrameImageset(), String("Frame"));
    fixture.setProperty("FrameColours", "tl:FF000001 tr:FF000002 bl:FF000003 br:FF000004");
    EXPECT_EQ(fixture.GetFrameColours().d_bottom_right.getARGB(), 0xFF000004u);
    EXPECT_EQ(fixture.getProperty("FrameColours"),
              String("tl:FF000001 tr:FF000002 bl:FF000003 br:FF000004"));

    // Each property object is declared once, for XML and unscaled, with its type and default.
    const Property* alpha = fixture.findProperty("FrameAlpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getDataType(), String("float"));
    EXPECT_EQ(alpha->getDefault(&fixture), String("1"));
    EXPECT_TRUE(alpha->doesWriteXML());
    EXPECT_FALSE(alpha->isScaleOnLoad());
    // Shared by every window of the class; none joins a window itself.
    SFixture other(String(SFixture::WidgetTypeName), String("other"));
    EXPECT_EQ(other.findProperty("FrameAlpha"), alpha);
}

TEST_F(WidgetPropertyTest, ClassPropertyHidesTheBaseClassesProperty)
{
    TChildFixture child;
    SFixture fixture(String(SFixture::WidgetTypeName), String("fixture"));
    EXPECT_EQ(child.findProperty("FrameAlpha"), &s_childAlpha);
    EXPECT_EQ(child.findProperty("Alpha"), &s_childWindowAlpha);
    EXPECT_EQ(child.getProperty("Alpha"), String("child"));
    // Setting by name, as a layout does, reaches the child's property, not the Window's.
    child.setProperty("Alpha", "0.5");
    EXPECT_EQ(s_childWindowAlpha.lastSet, String("0.5"));
    EXPECT_FLOAT_EQ(child.getAlpha(), 1.0f);
    // What the child lacks comes from its bases.
    EXPECT_EQ(child.findProperty("FrameColours"), fixture.findProperty("FrameColours"));
    EXPECT_NE(child.findProperty("Visible"), nullptr);
    EXPECT_EQ(child.findProperty("Visible"), fixture.findProperty("Visible"));
    EXPECT_NE(fixture.findProperty("Alpha"), &s_childWindowAlpha);
    EXPECT_EQ(child.findProperty("NoSuchProperty"), nullptr);
    // A window's instance property is reached at the end of the chain.
    TNamedProperty extra("Extra", "extra");
    child.addProperty(&extra);
    EXPECT_EQ(child.findProperty("Extra"), &extra);
    EXPECT_EQ(child.getProperty("Extra"), String("extra"));
    child.removeProperty("Extra");
}

TEST_F(WidgetPropertyTest, WindowLooksUpItsLookDefinitionsBeforeItsOwnTable)
{
    // A look defining "Alpha": the widget classes lack it, so the Window's lookup answers, and
    // it looks at the window's own properties (here the look's) before its class table.
    WidgetLookFeel look("Fixture/Alpha");
    auto definition =
        std::make_unique<PropertyStringTmpl>("Alpha", "look", "string", false, false, false);
    Property* lookAlpha = definition.get();
    look.addPropertyDefinition(definition.get());
    WidgetLookManager::getSingleton().adoptPropertyDefinition(std::move(definition));
    WidgetLookManager::getSingleton().addWidgetLook(look);
    SFixture* fixture = CreateFixture("fixture", 40, 30);
    const Property* windowAlpha = fixture->findProperty("Alpha");
    fixture->setLookNFeel("Fixture/Alpha");
    EXPECT_EQ(fixture->findProperty("Alpha"), lookAlpha);
    EXPECT_NE(windowAlpha, lookAlpha);
    EXPECT_EQ(fixture->getProperty("Alpha"), String("look"));
    // The widget's own class properties still come first.
    EXPECT_EQ(fixture->findProperty("FrameAlpha"), fixture->SFixture::findProperty("FrameAlpha"));
}

TEST_F(WidgetPropertyTest, IterationGivesOwnPropertiesInHashOrderThenTheBases)
{
    TChildFixture child;
    const std::vector<Property*> all = Iterate(child);
    // The child's two, then the fixture's three, each class in increasing unsigned hash order.
    const auto hashOrder = [](std::vector<Property*> properties)
    {
        std::sort(properties.begin(), properties.end(),
                  [](const Property* a, const Property* b)
                  { return a->getName().hash() < b->getName().hash(); });
        return properties;
    };
    ASSERT_GT(all.size(), 5u);
    EXPECT_EQ(std::vector<Property*>(all.begin(), all.begin() + 2),
              hashOrder({&s_childAlpha, &s_childWindowAlpha}));
    EXPECT_EQ(std::vector<Property*>(all.begin() + 2, all.begin() + 5),
              hashOrder({child.SFixture::findProperty("FrameImageset"),
                         child.SFixture::findProperty("FrameColours"),
                         child.SFixture::findProperty("FrameAlpha")}));
    // Then the Window's table: its own "Alpha" as well, once per class that declares it.
    const Property* windowAlpha = child.Window::findProperty("Alpha");
    EXPECT_EQ(std::count(all.begin() + 5, all.end(), windowAlpha), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), &s_childWindowAlpha), 1);
    // After its own, the child walks exactly what a fixture walks.
    SFixture fixture(String(SFixture::WidgetTypeName), String("fixture"));
    EXPECT_EQ(std::vector<Property*>(all.begin() + 2, all.end()), Iterate(fixture));
}

TEST_F(WidgetPropertyTest, WindowsOfOneClassShareTheIterationCursor)
{
    // One cursor per class: beginning on another window of the class restarts the walk of the
    // first; two windows' iterations must not be interleaved.
    SFixture first(String(SFixture::WidgetTypeName), String("first"));
    SFixture second(String(SFixture::WidgetTypeName), String("second"));
    first.beginPropertyIteration();
    Property* firstProperty = first.nextProperty();
    Property* secondProperty = first.nextProperty();
    ASSERT_NE(firstProperty, secondProperty);
    second.beginPropertyIteration();
    EXPECT_EQ(first.nextProperty(), firstProperty);
}

TEST_F(WidgetPropertyTest, DuplicateNameInOneInitializerKeepsTheFirst)
{
    TNamedProperty first("Twice", "first");
    TNamedProperty second("Twice", "second");
    PropertyInitializer table{&first, &second};
    EXPECT_EQ(table.getTable().size(), 1u);
    EXPECT_EQ(table.find("Twice"), &first);
}
} // namespace
