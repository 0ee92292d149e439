// Messages routed through a tree of metamodular managers to the elements
// that implement the addressed interface.
#include "Common/MetamodularManager/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The interface the test's messages are addressed to.
struct ITestTarget : virtual IInterface
{
    TALUVO_IID("{6C1E7D52-0A9B-4F3E-9D21-3B8E5F7A1C44}");
};

std::vector<std::string> GLog;

class TElement : public TInterfacedObject, public virtual IMetamodularManagerElement
{
    TALUVO_INTERFACES(TElement, IMetamodularManagerElement)
public:
    explicit TElement(std::string name, bool* destroyed = nullptr) : FName(std::move(name)), FDestroyed(destroyed) {}
    ~TElement() override
    {
        if (FDestroyed)
            *FDestroyed = true;
    }
    void ReceiveMessage(IMetamodularManagerElement* sender, uint32_t msgCode, void*) override
    {
        GLog.push_back(FName + (sender == this ? "(self)" : "") + ":" + std::to_string(msgCode));
    }

private:
    std::string FName;
    bool* FDestroyed;
};

class TTargetElement : public TElement, public virtual ITestTarget
{
    TALUVO_INTERFACES_INHERITED(TTargetElement, TElement, ITestTarget)
public:
    using TElement::TElement;
};

TRef<IMetamodularManager> NewManager(const TRef<IMetamodularManager>& parent = nullptr)
{
    TRef<IMetamodularManager> manager = MakeCounted<TMetamodularManager>();
    if (parent) {
        manager->SetParent(parent.get());
        parent->GetManagers()->Add(manager);
    }
    return manager;
}

TRef<IMetamodularManagerElement> AddElement(const TRef<IMetamodularManager>& manager, TRef<TElement> element)
{
    manager->GetElements()->Add(element);
    return element;
}

class MetamodularManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { GLog.clear(); }
};

TEST_F(MetamodularManagerTest, ABroadcastFromALeafReachesTheRootFirstThenEachSubtreeInOrder)
{
    const TRef<IMetamodularManager> root = NewManager();
    const TRef<IMetamodularManager> middle = NewManager(root);
    const TRef<IMetamodularManager> leaf = NewManager(middle);
    const TRef<IMetamodularManager> second = NewManager(root);
    AddElement(root, MakeCounted<TTargetElement>("rootA"));
    AddElement(root, MakeCounted<TElement>("rootPlain"));
    AddElement(root, MakeCounted<TTargetElement>("rootC"));
    AddElement(middle, MakeCounted<TTargetElement>("middle"));
    const TRef<IMetamodularManagerElement> sender = AddElement(leaf, MakeCounted<TTargetElement>("leaf"));
    AddElement(leaf, MakeCounted<TElement>("leafPlain"));
    AddElement(second, MakeCounted<TTargetElement>("second"));

    leaf->SendMessageBroadcast(ITestTarget::IID, sender.get(), 7, nullptr);
    EXPECT_EQ(GLog, (std::vector<std::string>{"rootA:7", "rootC:7", "middle:7", "leaf(self):7", "second:7"}));

    GLog.clear();
    leaf->SendMessageBroadcast(IMetamodularManagerElement::IID, sender.get(), 8, nullptr);
    EXPECT_EQ(GLog.size(), 7u) << "every element implements the element interface";
}

TEST_F(MetamodularManagerTest, AManagerMissingFromItsParentsListSendsButDoesNotReceive)
{
    const TRef<IMetamodularManager> root = NewManager();
    AddElement(root, MakeCounted<TTargetElement>("root"));
    const TRef<IMetamodularManager> stray = MakeCounted<TMetamodularManager>();
    stray->SetParent(root.get());
    const TRef<IMetamodularManagerElement> sender = AddElement(stray, MakeCounted<TTargetElement>("stray"));
    stray->SendMessageBroadcast(ITestTarget::IID, sender.get(), 1, nullptr);
    EXPECT_EQ(GLog, std::vector<std::string>{"root:1"});
}

TEST_F(MetamodularManagerTest, ADestroyedParentLeavesItsListedChildrenWithoutParentAndFreesItsElements)
{
    TRef<IMetamodularManager> root = NewManager();
    const TRef<IMetamodularManager> child = NewManager(root);
    bool elementFreed = false;
    AddElement(root, MakeCounted<TTargetElement>("root", &elementFreed));
    const TRef<IMetamodularManagerElement> sender = AddElement(child, MakeCounted<TTargetElement>("child"));
    EXPECT_EQ(child->GetParent(), root);

    // The child's own list keeps the root alive no longer than the test.
    root = nullptr;
    EXPECT_FALSE(child->GetParent());
    EXPECT_TRUE(elementFreed);
    child->SendMessageBroadcast(ITestTarget::IID, sender.get(), 2, nullptr);
    EXPECT_EQ(GLog, std::vector<std::string>{"child(self):2"}) << "the child is a root now";
}

TEST(SupportsIIDTest, AnswersForAGuidKnownAtRunTimeAndKeepsTheCount)
{
    const TRef<TTargetElement> element = MakeCounted<TTargetElement>("e");
    const int32_t count = element->GetRefCount();
    EXPECT_TRUE(SupportsIID(static_cast<IMetamodularManagerElement*>(element.get()), ITestTarget::IID));
    EXPECT_FALSE(SupportsIID(static_cast<IMetamodularManagerElement*>(element.get()), IMetamodularManager::IID));
    EXPECT_FALSE(SupportsIID(static_cast<IMetamodularManagerElement*>(nullptr), ITestTarget::IID));
    EXPECT_EQ(element->GetRefCount(), count);
}

} // namespace
