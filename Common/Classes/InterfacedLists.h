// The generic lists of counted interface references from which every
// collection of the model and of the 2D field data is built.
//
// TInterfacedList<T> keeps its items in one contiguous array whose length is
// the capacity; it grows by doubling (1, 2, 4, 8...). It holds exactly one
// counted reference for every item at 0..Count-1 and none for the slots
// beyond (the one exception: items whose removal by a Count shrink was
// refused stay beyond Count until the capacity is cut). Items may be empty
// references. Searches go through the list's comparer (identity by default).
//
// Two optional callbacks watch the changes: CheckFunc is asked before an item
// is added or removed and may refuse (silently: nothing changes, no error);
// OnNotify is told after the change. Exceptions from either reach the caller
// and leave the list as far as the operation had got.
//
// TUnknownList<T> adds the element-type-free view IUnknownList, through which
// code that does not know T reads any list.
//
// Threading: main thread only, no locking. Callbacks must not raise while the
// list is being destroyed.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Base/SysUtils.h"
#include "Common/Classes/Comparers.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

enum class TCollectionNotification : uint8_t
{
    cnAdded = 0,
    cnRemoved = 1,
    cnExtracted = 2
};

enum class TDirection : uint8_t
{
    FromBeginning,
    FromEnd
};

// The root of the list family: a counted object with a virtual constructor.
class TBasicList : public TInterfacedObject
{
public:
    // A new empty list of the run-time class (see TALUVO_CLASS).
    virtual TRef<IInterface> CreateVoid() const = 0;
    virtual QString ClassName() const { return QStringLiteral("TBasicList"); }
};

// Told after a change; sender is the list object.
template <class T>
using TCollectionNotifyEvent =
    std::function<void(TBasicList* sender, const TRef<T>& item, int32_t index, TCollectionNotification action)>;

// Asked before a change; sender is the list as interface; false refuses.
template <class T>
using TCollectionCheckFunc =
    std::function<bool(IInterface* sender, const TRef<T>& item, int32_t index, TCollectionNotification action)>;

template <class T> struct IInterfacedList : virtual IInterface
{
    virtual TCollectionNotifyEvent<T> GetOnNotify() = 0;
    virtual void SetOnNotify(TCollectionNotifyEvent<T> value) = 0;
    virtual TCollectionCheckFunc<T> GetCheckFunc() = 0;
    virtual void SetCheckFunc(TCollectionCheckFunc<T> value) = 0;
    virtual int32_t GetCapacity() = 0;
    virtual void SetCapacity(int32_t value) = 0;
    virtual int32_t GetCount() = 0;
    virtual void SetCount(int32_t value) = 0;
    virtual TRef<T> GetItem(int32_t index) = 0;
    virtual void SetItem(int32_t index, TRef<T> value) = 0;
    // The new index, or -1 when the check refused the item.
    virtual int32_t Add(TRef<T> value) = 0;
    virtual void AddList(const TRef<IInterfacedList<T>>& list) = 0;
    virtual void Insert(int32_t index, TRef<T> value) = 0;
    virtual void InsertList(int32_t index, const TRef<IInterfacedList<T>>& list) = 0;
    // The index found (also when the deletion was refused), or -1.
    virtual int32_t Remove(const TRef<T>& value) = 0;
    virtual int32_t RemoveItem(const TRef<T>& value, TDirection direction) = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void DeleteRange(int32_t index, int32_t count) = 0;
    // The item found (also when the extraction was refused), or nullptr.
    virtual TRef<T> Extract(const TRef<T>& value) = 0;
    virtual TRef<T> ExtractItem(const TRef<T>& value, TDirection direction) = 0;
    virtual void Exchange(int32_t index1, int32_t index2) = 0;
    virtual void Move(int32_t curIndex, int32_t newIndex) = 0;
    virtual TRef<T> First() = 0;
    virtual TRef<T> Last() = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const TRef<T>& value) = 0;
    virtual int32_t IndexOf(const TRef<T>& value) = 0;
    virtual int32_t IndexOfItem(const TRef<T>& value, TDirection direction) = 0;
    virtual int32_t LastIndexOf(const TRef<T>& value) = 0;
    virtual void Reverse() = 0;
    virtual void TrimExcess() = 0;
    virtual std::vector<TRef<T>> ToArray() = 0;
};

template <class T> class TInterfacedList : public TBasicList, public virtual IInterfacedList<T>
{
    TALUVO_INTERFACES(TInterfacedList, IInterfacedList<T>)
public:
    // A list without a comparer gets a new default (identity) comparer.
    explicit TInterfacedList(TRef<IComparer<T>> comparer = nullptr)
        : FComparer(comparer ? std::move(comparer) : TComparer<T>::Default())
    {
    }
    explicit TInterfacedList(std::span<const TRef<T>> values) : TInterfacedList(nullptr, values) {}
    TInterfacedList(TRef<IComparer<T>> comparer, std::span<const TRef<T>> values) : TInterfacedList(std::move(comparer))
    {
        if (!values.empty())
            AddRange(values);
    }
    ~TInterfacedList() override = default;

    QString ClassName() const override { return QStringLiteral("TInterfacedList"); }
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<TInterfacedList>()); }

    void AfterConstruction() override
    {
        TBasicList::AfterConstruction();
        AfterCreate();
    }
    // Destruction empties the list through the capacity writer, so callbacks
    // still set are asked and told as for any shrink.
    void BeforeDestruction() override
    {
        BeforeDestroy();
        SetCapacity(0);
        TBasicList::BeforeDestruction();
    }

    // The item array itself, including the spare slots beyond Count.
    std::span<const TRef<T>> List() const { return {FItems.get(), static_cast<size_t>(FCapacity)}; }

    // Moves whenever an item may have changed its slot or a slot its item
    // (insertion, removal, replacement, exchange, move, reversal, a change of
    // Count or Capacity), before any event is sent: an index kept beside the
    // list is stale when it differs from the value the index was built at.
    uint64_t GetLayoutVersion() const { return FLayoutVersion; }

    TCollectionNotifyEvent<T> GetOnNotify() override { return FOnNotify; }
    void SetOnNotify(TCollectionNotifyEvent<T> value) override { FOnNotify = std::move(value); }
    TCollectionCheckFunc<T> GetCheckFunc() override { return FCheckFunc; }
    void SetCheckFunc(TCollectionCheckFunc<T> value) override { FCheckFunc = std::move(value); }

    int32_t GetCapacity() override { return FCapacity; }
    // A value below Count first sets Count to it; the cut slots are released.
    void SetCapacity(int32_t value) override
    {
        if (value < FCount)
            SetCount(value);
        Reallocate(value);
    }

    int32_t GetCount() override { return FCount; }
    // Negative raises. Raising exposes the spare slots as they are, without
    // events; lowering deletes the tail (checked and reported), and Count
    // takes the value even when that deletion was refused.
    void SetCount(int32_t value) override
    {
        if (value < 0)
            throw EArgumentOutOfRangeException();
        if (value > FCapacity)
            SetCapacity(value);
        if (value < FCount)
            DeleteRange(value, FCount - value);
        FCount = value;
        ++FLayoutVersion;
    }

    TRef<T> GetItem(int32_t index) override
    {
        CheckIndex(index);
        return FItems[index];
    }

    void SetItem(int32_t index, TRef<T> value) override
    {
        CheckIndex(index);
        TRef<T> old = FItems[index];
        if (!CanChange(old, index, TCollectionNotification::cnRemoved) ||
            !CanChange(value, index, TCollectionNotification::cnAdded))
            return;
        FItems[index] = value;
        ++FLayoutVersion;
        DoNotify(old, index, TCollectionNotification::cnRemoved);
        DoNotify(value, index, TCollectionNotification::cnAdded);
    }

    int32_t Add(TRef<T> value) override
    {
        const int32_t index = FCount;
        return DoInsert(index, value) ? index : -1;
    }

    void AddRange(std::span<const TRef<T>> values) { InsertRange(FCount, values); }

    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, std::span<const TRef<T>>>) void AddRange(R&& collection)
    {
        InsertRange(FCount, std::forward<R>(collection));
    }

    void AddList(const TRef<IInterfacedList<T>>& list) override { InsertList(FCount, list); }

    void Insert(int32_t index, TRef<T> value) override
    {
        CheckInsertIndex(index);
        DoInsert(index, value);
    }

    // All or nothing: every value is offered to the check first; the first
    // refusal inserts nothing. Then one growth, one shift, and the events in
    // ascending order.
    void InsertRange(int32_t index, std::span<const TRef<T>> values)
    {
        CheckInsertIndex(index);
        std::vector<TRef<T>> ownCopy;
        if (Overlaps(values)) {
            // The values lie in this list's own array, which may move.
            ownCopy.assign(values.begin(), values.end());
            values = ownCopy;
        }
        const auto n = static_cast<int32_t>(values.size());
        for (int32_t i = 0; i < n; ++i)
            if (!CanChange(values[i], index + i, TCollectionNotification::cnAdded))
                return;
        EnsureRoom(n);
        std::move_backward(FItems.get() + index, FItems.get() + FCount, FItems.get() + FCount + n);
        std::copy(values.begin(), values.end(), FItems.get() + index);
        FCount += n;
        ++FLayoutVersion;
        for (int32_t i = 0; i < n; ++i)
            DoNotify(values[i], index + i, TCollectionNotification::cnAdded);
    }

    // One by one, each through the check; a refused item does not take a
    // position, so the next one goes where it would have gone.
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, std::span<const TRef<T>>>) void InsertRange(int32_t index, R&& collection)
    {
        InsertEach(index, std::forward<R>(collection));
    }

    // One by one, as the other list holds them when the call starts.
    void InsertList(int32_t index, const TRef<IInterfacedList<T>>& list) override
    {
        if (list)
            InsertEach(index, list->ToArray());
    }

    int32_t Remove(const TRef<T>& value) override { return RemoveItem(value, TDirection::FromBeginning); }

    int32_t RemoveItem(const TRef<T>& value, TDirection direction) override
    {
        const int32_t index = IndexOfItem(value, direction);
        if (index >= 0)
            Delete(index);
        return index;
    }

    void Delete(int32_t index) override { DoDelete(index, TCollectionNotification::cnRemoved); }

    // Checked for every item first (the first refusal removes nothing), then
    // removed at once and reported in ascending order.
    void DeleteRange(int32_t index, int32_t count) override { DoDeleteRange(index, count); }

    TRef<T> Extract(const TRef<T>& value) override { return ExtractItem(value, TDirection::FromBeginning); }

    TRef<T> ExtractItem(const TRef<T>& value, TDirection direction) override
    {
        const int32_t index = IndexOfItem(value, direction);
        if (index < 0)
            return nullptr;
        TRef<T> item = FItems[index];
        DoDelete(index, TCollectionNotification::cnExtracted);
        return item;
    }

    // No check, no event.
    void Exchange(int32_t index1, int32_t index2) override
    {
        CheckIndex(index1);
        CheckIndex(index2);
        FItems[index1].swap(FItems[index2]);
        ++FLayoutVersion;
    }

    // Takes the item out and closes the gap; no check, no event.
    void Move(int32_t curIndex, int32_t newIndex) override
    {
        if (curIndex == newIndex)
            return;
        CheckIndex(newIndex);
        CheckIndex(curIndex);
        TRef<T>* items = FItems.get();
        if (curIndex < newIndex)
            std::rotate(items + curIndex, items + curIndex + 1, items + newIndex + 1);
        else
            std::rotate(items + newIndex, items + curIndex, items + curIndex + 1);
        ++FLayoutVersion;
    }

    TRef<T> First() override { return GetItem(0); }
    TRef<T> Last() override { return GetItem(FCount - 1); }

    // Removes every item; cannot be refused. Each item is reported removed
    // exactly once: in ascending order when the check let the removal pass,
    // otherwise (the items are released all the same) from the last down.
    void Clear() override
    {
        std::vector<TRef<T>> snapshot = ToArray();
        const bool reported = DoDeleteRange(0, FCount);
        FCount = 0;
        ++FLayoutVersion;
        SetCapacity(0);
        if (reported)
            return;
        for (int32_t i = static_cast<int32_t>(snapshot.size()) - 1; i >= 0; --i)
            DoNotify(snapshot[i], i, TCollectionNotification::cnRemoved);
    }

    bool Contains(const TRef<T>& value) override { return IndexOf(value) >= 0; }

    int32_t IndexOf(const TRef<T>& value) override
    {
        for (int32_t i = 0; i < FCount; ++i)
            if (FComparer->Compare(FItems[i], value) == 0)
                return i;
        return -1;
    }

    int32_t IndexOfItem(const TRef<T>& value, TDirection direction) override
    {
        return direction == TDirection::FromBeginning ? IndexOf(value) : LastIndexOf(value);
    }

    int32_t LastIndexOf(const TRef<T>& value) override
    {
        for (int32_t i = FCount - 1; i >= 0; --i)
            if (FComparer->Compare(FItems[i], value) == 0)
                return i;
        return -1;
    }

    void Reverse() override
    {
        std::reverse(FItems.get(), FItems.get() + FCount);
        ++FLayoutVersion;
    }

    void TrimExcess() override { SetCapacity(FCount); }

    std::vector<TRef<T>> ToArray() override { return {FItems.get(), FItems.get() + FCount}; }

protected:
    // Calls OnNotify when it is set.
    virtual void DoNotify(const TRef<T>& item, int32_t index, TCollectionNotification action)
    {
        if (FOnNotify)
            FOnNotify(this, item, index, action);
    }
    // Hooks: run once after construction and first in destruction.
    virtual void AfterCreate() {}
    virtual void BeforeDestroy() {}

    // Asks CheckFunc when it is set; true otherwise.
    bool CanChange(const TRef<T>& item, int32_t index, TCollectionNotification action)
    {
        return !FCheckFunc || FCheckFunc(static_cast<IInterfacedList<T>*>(this), item, index, action);
    }

    // The capacity for at least aCount items: aCount from an empty array,
    // else the current capacity doubled as often as needed.
    void Grow(int32_t aCount)
    {
        int64_t capacity = FCapacity;
        if (capacity == 0)
            capacity = aCount;
        while (capacity < aCount) {
            capacity *= 2;
            if (capacity > std::numeric_limits<int32_t>::max())
                throw EOutOfMemory();
        }
        SetCapacity(static_cast<int32_t>(capacity));
    }

    // Checked removal behind Delete and Extract; the check always sees
    // cnRemoved, the event tells the action.
    void DoDelete(int32_t index, TCollectionNotification action)
    {
        CheckIndex(index);
        TRef<T> item = FItems[index];
        if (!CanChange(item, index, TCollectionNotification::cnRemoved))
            return;
        FItems[index] = nullptr;
        --FCount;
        std::move(FItems.get() + index + 1, FItems.get() + FCount + 1, FItems.get() + index);
        ++FLayoutVersion;
        DoNotify(item, index, action);
    }

    // DeleteRange; false when the check refused (nothing removed).
    bool DoDeleteRange(int32_t index, int32_t count)
    {
        if (index < 0 || count < 0 || static_cast<int64_t>(index) + count > FCount)
            throw EArgumentOutOfRangeException();
        if (count == 0)
            return true;
        std::vector<TRef<T>> removed(FItems.get() + index, FItems.get() + index + count);
        for (int32_t i = 0; i < count; ++i)
            if (!CanChange(removed[i], index + i, TCollectionNotification::cnRemoved))
                return false;
        std::fill(FItems.get() + index, FItems.get() + index + count, nullptr);
        std::move(FItems.get() + index + count, FItems.get() + FCount, FItems.get() + index);
        FCount -= count;
        ++FLayoutVersion;
        for (int32_t i = 0; i < count; ++i)
            DoNotify(removed[i], index + i, TCollectionNotification::cnRemoved);
        return true;
    }

    // Checked insertion at a valid index; false when refused.
    bool DoInsert(int32_t index, const TRef<T>& value)
    {
        if (!CanChange(value, index, TCollectionNotification::cnAdded))
            return false;
        EnsureRoom(1);
        std::move_backward(FItems.get() + index, FItems.get() + FCount, FItems.get() + FCount + 1);
        FItems[index] = value;
        ++FCount;
        ++FLayoutVersion;
        DoNotify(value, index, TCollectionNotification::cnAdded);
        return true;
    }

    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= FCount)
            throw EArgumentOutOfRangeException();
    }

    void CheckInsertIndex(int32_t index) const
    {
        if (index < 0 || index > FCount)
            throw EArgumentOutOfRangeException();
    }

    // Is the item at one of the indices 0..Count-1 (by identity)?
    bool Holds(const TRef<T>& item) const
    {
        const TRef<T>* begin = FItems.get();
        const TRef<T>* end = begin + FCount;
        return std::find(begin, end, item) != end;
    }

private:
    template <class R> void InsertEach(int32_t index, R&& collection)
    {
        for (auto&& item : collection) {
            CheckInsertIndex(index);
            if (DoInsert(index, TRef<T>(item)))
                ++index;
        }
    }

    void EnsureRoom(int32_t added)
    {
        const int64_t needed = static_cast<int64_t>(FCount) + added;
        if (needed > std::numeric_limits<int32_t>::max())
            throw EOutOfMemory();
        if (FCapacity < needed)
            Grow(static_cast<int32_t>(needed));
    }

    // Resizes the array to exactly newCapacity slots; references in the cut
    // part are released after the list is consistent again.
    void Reallocate(int32_t newCapacity)
    {
        if (newCapacity == FCapacity)
            return;
        std::unique_ptr<TRef<T>[]> items;
        if (newCapacity > 0)
            items = std::make_unique<TRef<T>[]>(static_cast<size_t>(newCapacity));
        std::move(FItems.get(), FItems.get() + std::min(newCapacity, FCapacity), items.get());
        FItems.swap(items);
        FCapacity = newCapacity;
        ++FLayoutVersion;
    }

    bool Overlaps(std::span<const TRef<T>> values) const
    {
        const auto* begin = FItems.get();
        return !values.empty() && std::less_equal<const TRef<T>*>()(begin, values.data()) &&
               std::less<const TRef<T>*>()(values.data(), begin + FCapacity);
    }

    std::unique_ptr<TRef<T>[]> FItems;
    int32_t FCapacity = 0;
    int32_t FCount = 0;
    uint64_t FLayoutVersion = 0;
    TRef<IComparer<T>> FComparer;
    TCollectionNotifyEvent<T> FOnNotify;
    TCollectionCheckFunc<T> FCheckFunc;
};

// The element-type-free view of a list. The methods taking an IInterface
// expect a reference of the element type (nullptr passes as an empty item);
// any other reference raises EIntfCastError.
struct IUnknownList : virtual IInterface
{
    TALUVO_IID("{2332767F-B82A-425D-99FC-127BA6A15079}");
    virtual int32_t GetCapacity() = 0;
    virtual void SetCapacity(int32_t value) = 0;
    virtual int32_t GetCount() = 0;
    virtual void SetCount(int32_t value) = 0;
    virtual TRef<IInterface> GetItemIntf(int32_t index) = 0;
    virtual void SetItemIntf(int32_t index, const TRef<IInterface>& value) = 0;
    virtual int32_t AddIntf(const TRef<IInterface>& value) = 0;
    virtual void InsertIntf(int32_t index, const TRef<IInterface>& value) = 0;
    virtual int32_t RemoveIntf(const TRef<IInterface>& value) = 0;
    virtual int32_t RemoveItemIntf(const TRef<IInterface>& value, TDirection direction) = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void DeleteRange(int32_t index, int32_t count) = 0;
    virtual TRef<IInterface> ExtractIntf(const TRef<IInterface>& value) = 0;
    virtual TRef<IInterface> ExtractItemIntf(const TRef<IInterface>& value, TDirection direction) = 0;
    virtual void Exchange(int32_t index1, int32_t index2) = 0;
    virtual void Move(int32_t curIndex, int32_t newIndex) = 0;
    virtual TRef<IInterface> FirstIntf() = 0;
    virtual TRef<IInterface> LastIntf() = 0;
    virtual void Clear() = 0;
    virtual bool ContainsIntf(const TRef<IInterface>& value) = 0;
    virtual int32_t IndexOfIntf(const TRef<IInterface>& value) = 0;
    virtual int32_t IndexOfItemIntf(const TRef<IInterface>& value, TDirection direction) = 0;
    virtual int32_t LastIndexOfIntf(const TRef<IInterface>& value) = 0;
    virtual void Reverse() = 0;
    virtual void TrimExcess() = 0;
};

template <class T> class TUnknownList : public TInterfacedList<T>, public virtual IUnknownList
{
    using Base = TInterfacedList<T>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TUnknownList, Base, IUnknownList)
public:
    using Base::Base;

    QString ClassName() const override { return QStringLiteral("TUnknownList"); }
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<TUnknownList>()); }

    // The methods both views share.
    int32_t GetCapacity() override { return Base::GetCapacity(); }
    void SetCapacity(int32_t value) override { Base::SetCapacity(value); }
    int32_t GetCount() override { return Base::GetCount(); }
    void SetCount(int32_t value) override { Base::SetCount(value); }
    void Delete(int32_t index) override { Base::Delete(index); }
    void DeleteRange(int32_t index, int32_t count) override { Base::DeleteRange(index, count); }
    void Exchange(int32_t index1, int32_t index2) override { Base::Exchange(index1, index2); }
    void Move(int32_t curIndex, int32_t newIndex) override { Base::Move(curIndex, newIndex); }
    void Clear() override { Base::Clear(); }
    void Reverse() override { Base::Reverse(); }
    void TrimExcess() override { Base::TrimExcess(); }

    TRef<IInterface> GetItemIntf(int32_t index) override { return TRef<IInterface>(this->GetItem(index)); }
    void SetItemIntf(int32_t index, const TRef<IInterface>& value) override { this->SetItem(index, AsItem(value)); }
    int32_t AddIntf(const TRef<IInterface>& value) override { return this->Add(AsItem(value)); }
    void InsertIntf(int32_t index, const TRef<IInterface>& value) override { this->Insert(index, AsItem(value)); }
    int32_t RemoveIntf(const TRef<IInterface>& value) override { return this->Remove(AsItem(value)); }
    int32_t RemoveItemIntf(const TRef<IInterface>& value, TDirection direction) override
    {
        return this->RemoveItem(AsItem(value), direction);
    }
    TRef<IInterface> ExtractIntf(const TRef<IInterface>& value) override
    {
        return TRef<IInterface>(this->Extract(AsItem(value)));
    }
    TRef<IInterface> ExtractItemIntf(const TRef<IInterface>& value, TDirection direction) override
    {
        return TRef<IInterface>(this->ExtractItem(AsItem(value), direction));
    }
    TRef<IInterface> FirstIntf() override { return TRef<IInterface>(this->First()); }
    TRef<IInterface> LastIntf() override { return TRef<IInterface>(this->Last()); }
    bool ContainsIntf(const TRef<IInterface>& value) override { return this->Contains(AsItem(value)); }
    int32_t IndexOfIntf(const TRef<IInterface>& value) override { return this->IndexOf(AsItem(value)); }
    int32_t IndexOfItemIntf(const TRef<IInterface>& value, TDirection direction) override
    {
        return this->IndexOfItem(AsItem(value), direction);
    }
    int32_t LastIndexOfIntf(const TRef<IInterface>& value) override { return this->LastIndexOf(AsItem(value)); }

private:
    static TRef<T> AsItem(const TRef<IInterface>& value)
    {
        if (!value)
            return nullptr;
        if constexpr (QueriedInterface<T>) {
            TRef<T> item;
            if (Supports(value, item))
                return item;
        }
        throw EIntfCastError();
    }
};
