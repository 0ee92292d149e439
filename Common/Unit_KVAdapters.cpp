#include "Common/Unit_KVAdapters.h"

#include <utility>

namespace {
// Holds the list's lock for a scope.
class TListLock
{
public:
    explicit TListLock(IInterfaceList& list) : FList(list) { FList.Lock(); }
    ~TListLock() { FList.Unlock(); }
    TListLock(const TListLock&) = delete;
    TListLock& operator=(const TListLock&) = delete;

private:
    IInterfaceList& FList;
};
} // namespace

// ---------------------------------------------------------------------------
// TKVCachedItem

TKVCachedItem::TKVCachedItem(int32_t key, QString caption) : FKey(key), FCaption(std::move(caption)) {}

int32_t TKVCachedItem::GetKey() { return FKey; }

void TKVCachedItem::SetKey(int32_t value) { FKey = value; }

QString TKVCachedItem::GetCaption() { return FCaption; }

void TKVCachedItem::SetCaption(const QString& value) { FCaption = value; }

// ---------------------------------------------------------------------------
// TKVItemList

TKVItemList::TKVItemList(bool userEdited) : FUserEdited(userEdited) {}

TRef<IKVItem> TKVItemList::GetItemByKey(int32_t key)
{
    TListLock lock(*this);
    const int32_t index = IndexOfKey(key);
    return index >= 0 ? QueryRef<IKVItem>(Get(index)) : nullptr;
}

void TKVItemList::SetSelectedKey(int32_t value) { FSelectedKey = value; }

int32_t TKVItemList::GetSelectedKey() { return FSelectedKey; }

bool TKVItemList::GetUserEdited() { return FUserEdited; }

int32_t TKVItemList::IndexOfKey(int32_t key)
{
    TListLock lock(*this);
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TRef<IKVItem> item = QueryRef<IKVItem>(Get(i));
        if (item && item->GetKey() == key)
            return i;
    }
    return -1;
}
