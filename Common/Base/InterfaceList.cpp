#include "Common/Base/InterfaceList.h"

#include "Common/Base/SysUtils.h"

#include <algorithm>
#include <utility>

TRef<IInterface> TInterfaceList::Get(int32_t index)
{
    TGuard guard(FLock);
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)];
}

int32_t TInterfaceList::GetCapacity()
{
    TGuard guard(FLock);
    return static_cast<int32_t>(FItems.capacity());
}

int32_t TInterfaceList::GetCount()
{
    TGuard guard(FLock);
    return static_cast<int32_t>(FItems.size());
}

void TInterfaceList::Put(int32_t index, TRef<IInterface> item)
{
    TRef<IInterface> old;
    {
        TGuard guard(FLock);
        CheckIndex(index);
        old = std::exchange(FItems[static_cast<size_t>(index)], std::move(item));
    }
    // The old item is released outside the lock.
}

void TInterfaceList::SetCapacity(int32_t value)
{
    TGuard guard(FLock);
    if (value < static_cast<int32_t>(FItems.size()))
        throw EArgumentOutOfRangeException();
    if (static_cast<size_t>(value) < FItems.capacity())
        FItems.shrink_to_fit();
    FItems.reserve(static_cast<size_t>(value));
}

void TInterfaceList::SetCount(int32_t value)
{
    if (value < 0)
        throw EArgumentOutOfRangeException();
    std::vector<TRef<IInterface>> released;
    {
        TGuard guard(FLock);
        const auto count = static_cast<size_t>(value);
        if (count < FItems.size())
            released.assign(std::make_move_iterator(FItems.begin() + value), std::make_move_iterator(FItems.end()));
        FItems.resize(count);
    }
}

void TInterfaceList::Clear()
{
    std::vector<TRef<IInterface>> released;
    {
        TGuard guard(FLock);
        released.swap(FItems);
    }
}

void TInterfaceList::Delete(int32_t index)
{
    TRef<IInterface> released;
    {
        TGuard guard(FLock);
        CheckIndex(index);
        released = std::move(FItems[static_cast<size_t>(index)]);
        FItems.erase(FItems.begin() + index);
    }
}

void TInterfaceList::Exchange(int32_t index1, int32_t index2)
{
    TGuard guard(FLock);
    CheckIndex(index1);
    CheckIndex(index2);
    FItems[static_cast<size_t>(index1)].swap(FItems[static_cast<size_t>(index2)]);
}

TRef<IInterface> TInterfaceList::First() { return Get(0); }

int32_t TInterfaceList::IndexOf(const TRef<IInterface>& item)
{
    TGuard guard(FLock);
    return IndexOfLocked(item.get());
}

int32_t TInterfaceList::Add(TRef<IInterface> item)
{
    TGuard guard(FLock);
    FItems.push_back(std::move(item));
    return static_cast<int32_t>(FItems.size()) - 1;
}

void TInterfaceList::Insert(int32_t index, TRef<IInterface> item)
{
    TGuard guard(FLock);
    if (index < 0 || index > static_cast<int32_t>(FItems.size()))
        throw EArgumentOutOfRangeException();
    FItems.insert(FItems.begin() + index, std::move(item));
}

TRef<IInterface> TInterfaceList::Last()
{
    TGuard guard(FLock);
    return Get(static_cast<int32_t>(FItems.size()) - 1);
}

int32_t TInterfaceList::Remove(const TRef<IInterface>& item)
{
    TRef<IInterface> released;
    int32_t index = -1;
    {
        TGuard guard(FLock);
        index = IndexOfLocked(item.get());
        if (index >= 0) {
            released = std::move(FItems[static_cast<size_t>(index)]);
            FItems.erase(FItems.begin() + index);
        }
    }
    return index;
}

void TInterfaceList::Lock() { FLock.lock(); }

void TInterfaceList::Unlock() { FLock.unlock(); }

void TInterfaceList::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(FItems.size()))
        throw EArgumentOutOfRangeException();
}

int32_t TInterfaceList::IndexOfLocked(const IInterface* item) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [item](const TRef<IInterface>& entry) { return entry.get() == item; });
    return found == FItems.end() ? -1 : static_cast<int32_t>(found - FItems.begin());
}
