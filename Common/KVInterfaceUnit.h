// Keyed item lists: the value list a grid cell offers in its drop-down
// editor. Items carry an integer key and a caption; the list knows the key of
// the chosen item (-1: none) and whether the user may also type a value of
// their own.
#pragma once

#include "Common/Base/InterfaceList.h"

#include <QString>

#include <cstdint>

struct IKVItem : virtual IInterface
{
    TALUVO_IID("{8E8E5CDF-4310-4926-ABE8-5B31F7E50513}");
    virtual int32_t GetKey() = 0;
    virtual void SetKey(int32_t value) = 0;
    virtual QString GetCaption() = 0;
    virtual void SetCaption(const QString& value) = 0;
};

// The elements are any interface references; those that support IKVItem
// count as items, the others are skipped by the key searches but keep their
// indices.
struct IKVItemList : virtual IInterfaceList
{
    TALUVO_IID("{9DBE6111-5D5D-47D7-B2BA-666503F644EE}");
    // The first item, in list order, with this key; nullptr when none.
    virtual TRef<IKVItem> GetItemByKey(int32_t key) = 0;
    // No check that an item has the key.
    virtual void SetSelectedKey(int32_t value) = 0;
    virtual int32_t GetSelectedKey() = 0;
    // True: the user may type a free value besides choosing an item.
    virtual bool GetUserEdited() = 0;
    // The index of that first item, or -1.
    virtual int32_t IndexOfKey(int32_t key) = 0;
};
