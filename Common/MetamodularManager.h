// The metamodular manager's interfaces: a small message router. Managers
// form a tree; each holds a list of elements and a list of child managers,
// and a message addressed to an interface type (a GUID) goes from the root
// down to every element that implements that interface.
//
// Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/InterfacedLists.h"

#include <cstdint>

struct IMetamodularManagerElement : virtual IInterface
{
    TALUVO_IID("{5BDB21FD-1B81-41FE-BC58-85E8888D9827}");
    // A message addressed to an interface this element implements.
    virtual void ReceiveMessage(IMetamodularManagerElement* sender, uint32_t msgCode, void* param) = 0;
};

struct IMetamodularManagerElementList : virtual IInterfacedList<IMetamodularManagerElement>
{
    TALUVO_IID("{4871568F-DAB4-4DBB-AFC2-E11B4931A9F1}");
};

struct IMetamodularManager;

struct IMetamodularManagerList : virtual IInterfacedList<IMetamodularManager>
{
    TALUVO_IID("{85C33C71-F018-40B9-9077-59D0F5D10D70}");
};

struct IMetamodularManager : virtual IInterface
{
    TALUVO_IID("{3697FCE9-61D3-41D8-B1AE-B94DE634C082}");
    virtual TRef<IMetamodularManager> GetParent() = 0;
    // A weak link: setting it does not add this manager to the parent's
    // Managers (whoever builds the tree does both), and a parent that goes
    // clears it in the managers of its list.
    virtual void SetParent(IMetamodularManager* value) = 0;
    virtual TRef<IMetamodularManagerList> GetManagers() = 0;
    virtual TRef<IMetamodularManagerElementList> GetElements() = 0;
    // Passes the message up to the root, which delivers it downwards.
    virtual void SendMessageBroadcast(const TGUID& destType, IMetamodularManagerElement* sender, uint32_t msgCode,
                                      void* param) = 0;
    // Delivers the message to this manager's elements that implement
    // destType, in list order (the sender too), then to each child manager's
    // subtree in list order.
    virtual void DoMessageDescendant(const TGUID& destType, IMetamodularManagerElement* sender, uint32_t msgCode,
                                     void* param) = 0;
};
