#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "engine/base/core/SThread.h"
#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFileIo.h"

namespace
{
// Far deeper than a 512 KiB stack allows any recursion to go.
constexpr uint32_t DEPTH = 50000;
constexpr uint32_t SMALL_STACK = 512u << 10;

// Runs a function on a thread with a small stack and waits for it: code
// that recursed once per level of these trees would overflow it at once.
class TSmallStackRun : public SThread
{
public:
    explicit TSmallStackRun(std::function<void()> body) : m_body(std::move(body)) {}
    int32_t Run() override
    {
        m_body();
        return 1;
    }

private:
    std::function<void()> m_body;
};

void OnSmallStack(std::function<void()> body)
{
    TSmallStackRun run(std::move(body));
    ASSERT_EQ(run.Start(SMALL_STACK), 1);
    ASSERT_EQ(run.Join(), 1);
}

// The number of levels below `elem` along the first children, itself included.
uint32_t ChainLength(const SXMLElem* elem)
{
    uint32_t length = 0;
    for (; elem != nullptr; elem = elem->GetChild(0))
        ++length;
    return length;
}

// A chain of SXMLElem DEPTH deep under a new root; the last one carries an attribute.
std::unique_ptr<SXMLElem> DeepChain()
{
    auto root = std::make_unique<SXMLElem>();
    SXMLElem* last = root.get();
    for (uint32_t i = 1; i < DEPTH; ++i)
    {
        SXMLElem* child = new SXMLElem();
        child->SetName("e");
        last->AddChild(child);
        last = child;
    }
    last->SetAttr("leaf", "1");
    return root;
}

TEST(SXMLDeepTreeThreadsTest, DeepTreesAreResetAndDestroyedWithoutRecursion)
{
    std::unique_ptr<SXMLElem> reset = DeepChain();
    std::unique_ptr<SXMLElem> destroyed = DeepChain();
    ASSERT_EQ(ChainLength(reset.get()), DEPTH);
    OnSmallStack(
        [&]
        {
            reset->Reset();
            destroyed.reset();
        });
    EXPECT_EQ(reset->GetChildCount(), 0u);
    EXPECT_EQ(destroyed, nullptr);
}

TEST(SXMLDeepTreeThreadsTest, DeepLibraryTreesAreCopiedWithoutRecursion)
{
    // Built by hand: the library's parser could not read such a file.
    auto top = std::make_unique<TiXmlElement>("top");
    TiXmlElement* last = top.get();
    for (uint32_t i = 1; i < DEPTH; ++i)
    {
        TiXmlElement* child = new TiXmlElement("e");
        child->SetAttribute("n", int(i));
        last->LinkEndChild(child);
        last = child;
    }
    TiXmlNode* leaf = last->LinkEndChild(new TiXmlElement("leaf"));
    SXMLElem root;
    OnSmallStack([&] { SXMLFileIo().ReadElem(top.get(), &root); });
    EXPECT_EQ(ChainLength(&root), DEPTH + 1);
    const SXMLElem* elem = &root;
    for (uint32_t i = 0; i < 3; ++i)
        elem = elem->GetChild(0);
    EXPECT_EQ(elem->CopyString(), "e");
    EXPECT_EQ(elem->GetAttr("n", ""), "3");
    OnSmallStack([&] { root.Reset(); });
    // The library's own destructor recurses: take the chain apart from below.
    for (TiXmlNode* node = leaf; node != top.get();)
    {
        TiXmlNode* parent = node->Parent();
        parent->RemoveChild(node);
        node = parent;
    }
}
} // namespace
