// Plain implementations of the keyed item list and its items (the grid
// adapters fill such lists for their drop-down cells).
#pragma once

#include "Common/Base/InterfaceList.h"
#include "Common/KVInterfaceUnit.h"

#include <QString>

#include <cstdint>

// One item of a drop-down list: a key and its caption.
class TKVCachedItem : public TInterfacedObject, public virtual IKVItem
{
    TALUVO_INTERFACES(TKVCachedItem, IKVItem)
public:
    TKVCachedItem(int32_t key, QString caption);

    int32_t GetKey() override;
    void SetKey(int32_t value) override;
    QString GetCaption() override;
    void SetCaption(const QString& value) override;

private:
    int32_t FKey;
    QString FCaption;
};

// A thread-safe list of items with the chosen key (-1 at start). The key
// searches lock the list while they run; they are meant for the main thread.
class TKVItemList : public TInterfaceList, public virtual IKVItemList
{
    TALUVO_INTERFACES_INHERITED(TKVItemList, TInterfaceList, IKVItemList)
public:
    explicit TKVItemList(bool userEdited = true);

    TRef<IKVItem> GetItemByKey(int32_t key) override;
    void SetSelectedKey(int32_t value) override;
    int32_t GetSelectedKey() override;
    bool GetUserEdited() override;
    int32_t IndexOfKey(int32_t key) override;

private:
    int32_t FSelectedKey = -1;
    bool FUserEdited;
};
