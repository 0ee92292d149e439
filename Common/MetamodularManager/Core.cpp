#include "Common/MetamodularManager/Core.h"

TMetamodularManager::TMetamodularManager()
    : FManagerList(MakeCounted<TMetamodularManagerList>()), FElementList(MakeCounted<TMetamodularManagerElementList>())
{
}

TMetamodularManager::~TMetamodularManager()
{
    for (int32_t i = 0; i < FElementList->GetCount(); ++i)
        FElementList->SetItem(i, nullptr);
    for (int32_t i = 0; i < FManagerList->GetCount(); ++i) {
        const TRef<IMetamodularManager> child = FManagerList->GetItem(i);
        if (child && child->GetParent().get() == static_cast<IMetamodularManager*>(this))
            child->SetParent(nullptr);
    }
    FElementList = nullptr;
    FManagerList = nullptr;
    FParent = nullptr;
}

void TMetamodularManager::SetParent(IMetamodularManager* value)
{
    if (FParent != value)
        FParent = value;
}

void TMetamodularManager::SendMessageBroadcast(const TGUID& destType, IMetamodularManagerElement* sender,
                                               uint32_t msgCode, void* param)
{
    if (FParent)
        FParent->SendMessageBroadcast(destType, sender, msgCode, param);
    else
        DoMessageDescendant(destType, sender, msgCode, param);
}

void TMetamodularManager::DoMessageDescendant(const TGUID& destType, IMetamodularManagerElement* sender,
                                              uint32_t msgCode, void* param)
{
    for (int32_t i = 0; i < FElementList->GetCount(); ++i) {
        const TRef<IMetamodularManagerElement> element = FElementList->GetItem(i);
        if (SupportsIID(element.get(), destType))
            element->ReceiveMessage(sender, msgCode, param);
    }
    for (int32_t i = 0; i < FManagerList->GetCount(); ++i)
        if (const TRef<IMetamodularManager> child = FManagerList->GetItem(i))
            child->DoMessageDescendant(destType, sender, msgCode, param);
}
