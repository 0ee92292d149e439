// The metamodular manager and its two lists (see Common/MetamodularManager.h).
// A manager owns its lists; its parent is a weak link that the parent clears
// in each manager of its list when it goes. Main thread only.
#pragma once

#include "Common/Classes/NotifiableObjects.h"
#include "Common/MetamodularManager.h"

class TMetamodularManagerElementList : public TInterfacedList<IMetamodularManagerElement>,
                                       public IMetamodularManagerElementList
{
    TALUVO_INTERFACES_INHERITED(TMetamodularManagerElementList, TInterfacedList<IMetamodularManagerElement>,
                                IMetamodularManagerElementList)
    TALUVO_CLASS(TMetamodularManagerElementList)
};

class TMetamodularManagerList : public TInterfacedList<IMetamodularManager>, public IMetamodularManagerList
{
    TALUVO_INTERFACES_INHERITED(TMetamodularManagerList, TInterfacedList<IMetamodularManager>, IMetamodularManagerList)
    TALUVO_CLASS(TMetamodularManagerList)
};

class TMetamodularManager : public TInterfacedObject, public virtual IMetamodularManager
{
    TALUVO_INTERFACES(TMetamodularManager, IMetamodularManager)
public:
    TMetamodularManager();
    // Empties every element slot (the count stays), clears the parent link
    // of each listed manager that points here, and its own.
    ~TMetamodularManager() override;

    TRef<IMetamodularManager> GetParent() override { return TRef<IMetamodularManager>(FParent); }
    void SetParent(IMetamodularManager* value) override;
    TRef<IMetamodularManagerList> GetManagers() override { return FManagerList; }
    TRef<IMetamodularManagerElementList> GetElements() override { return FElementList; }
    void SendMessageBroadcast(const TGUID& destType, IMetamodularManagerElement* sender, uint32_t msgCode,
                              void* param) override;
    void DoMessageDescendant(const TGUID& destType, IMetamodularManagerElement* sender, uint32_t msgCode,
                             void* param) override;

private:
    IMetamodularManager* FParent = nullptr;
    TRef<IMetamodularManagerList> FManagerList;
    TRef<IMetamodularManagerElementList> FElementList;
};
