// The model's collections: lists that report additions and removals to the
// project's notifier as single objects report property changes, give their
// items IDs and owners, and (TModelList) behave as named model objects.
//
// Items must support INotifiableObject; an item that does not makes every
// step that needs it raise EIntfCastError (after the list change itself).
//
// Item IDs: an item that joins a list with a notifier and has ID -1 gets the
// largest ID in the list plus one (at least 1), through its own ID writer.
//
// Reports to the notifier: an addition is Notify(item, ntAdd, item ID, index,
// -1, Param = the list as IInterface*) inside BeginUpdate/EndUpdate, after
// the item is in place; a removal the same with ntDelete after it is gone.
// Clear is one bracket: before-change (FieldID -1, no Param), the removals,
// after-change; the bracket is closed also when something raised.
//
// Parent links: an item that joins a list that has a parent gets the list as
// its parent. When the list's parent changes, leptList gives every item the
// list, leptCommon the list's new parent, leptManual nothing. An item that
// leaves the list (delete, extract, clear, replacement by SetItem, a Count or
// Capacity cut) and that the list no longer holds loses the parent links
// that came from the list: its parent is cleared when it is the list itself,
// or, for leptCommon, the list's parent. When the list is destroyed every
// item loses them. These links are cleared by a plain store through
// IParentLink, without notification, so undo (which keeps removed items and
// their own reported changes) sees nothing it did not record.
//
// Lookup by ID: a list whose notifier keeps a change count (the project's)
// answers from an index of first positions by ID. The index is rebuilt at the
// first lookup after the list's layout or the count moved (an insertion,
// removal, move or exchange of items, and any reported change, an item's new
// ID or an undo step among them), and only when every item reports to the
// list's notifier; otherwise, and for a list without such a notifier, the
// items are scanned.
//
// Threading: main thread only, no locking.
#pragma once

#include "Common/Classes/InterfacedLists.h"
#include "Common/Classes/NotifiableObjects.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// The Parent, ID and Notifier accessors are those of INotifiableObject.
template <class T> struct INotifiableList : virtual IInterfacedList<T>, virtual INotifiableObject
{
    virtual TListElemParentType GetListElemParentType() = 0;
    virtual void SetListElemParentType(TListElemParentType value) = 0;
    // The first item with this ID, or nullptr.
    virtual TRef<T> GetItemByID(int32_t id) = 0;
    // The index of that item, or -1.
    virtual int32_t GetIndexByID(int32_t id) = 0;
    // Diagnostic text: "($ADDR; $ADDR)" with each item's address in
    // upper-case hexadecimal, at least eight digits; "()" when empty.
    virtual QString IntfsAsText() = 0;
};

// A notifying list that is also a model object.
template <class T> struct IModelList : virtual INotifiableList<T>, virtual IModelObject
{
};

template <class T>
class TNotifiableList : public TUnknownList<T>, public virtual INotifiableList<T>, public virtual IParentLink
{
    using Base = TUnknownList<T>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TNotifiableList, Base, INotifiableObject, IParentLink)
public:
    explicit TNotifiableList(TRef<INotifier> notifier = nullptr, int32_t id = -1)
        : FID(id), FNotifier(std::move(notifier))
    {
        this->SetOnNotify([this](TBasicList* sender, const TRef<T>& item, int32_t index,
                                 TCollectionNotification action) { ItemNotify(sender, item, index, action); });
    }

    QString ClassName() const override { return QStringLiteral("TNotifiableList"); }
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<TNotifiableList>()); }

    void AfterConstruction() override
    {
        Base::AfterConstruction();
        InitDefaults();
    }

    // Silences the events, empties every slot (the check is still asked),
    // drops the items' parent links to this list and forgets the parent.
    void BeforeDestruction() override
    {
        this->SetOnNotify(nullptr);
        const std::vector<TRef<T>> items = this->ToArray();
        for (int32_t i = 0; i < this->GetCount(); ++i)
            this->SetItem(i, nullptr);
        for (const TRef<T>& item : items)
            ReleaseParentLink(item, true);
        FParent = nullptr;
        Base::BeforeDestruction();
    }

    TListElemParentType GetListElemParentType() override { return FListElemParentType; }
    void SetListElemParentType(TListElemParentType value) override { FListElemParentType = value; }

    TRef<IInterface> GetParent() override { return TRef<IInterface>(FParent); }

    // One bracketed change (FieldID 2); the items then get their parents by
    // ListElemParentType, each reported by the item itself.
    void SetParent(IInterface* value) override
    {
        if (value == FParent)
            return;
        IInterface* newParent = value;
        NotifiableDetail::ReportChange(FNotifier, SelfIntf(), FID, 2, &newParent, [&] {
            FParent = value;
            PassParentToItems();
        });
    }

    int32_t GetID() override { return FID; }
    void SetID(int32_t value) override { SetIntegerValue(FID, value, 1); }

    TRef<INotifier> GetNotifier() override { return FNotifier; }
    // Stores the notifier and hands it to every item; no notification.
    void SetNotifier(TRef<INotifier> value) override
    {
        FNotifier = std::move(value);
        // The index is made again for the new sink: the old one may be freed
        // and its address taken by another.
        FIDIndex.Notifier = nullptr;
        for (const TRef<T>& item : this->ToArray())
            if (TRef<INotifiableObject> object = AsNotifiable(item))
                object->SetNotifier(FNotifier);
    }

    TRef<T> GetItemByID(int32_t id) override
    {
        const int32_t index = GetIndexByID(id);
        return index >= 0 ? this->GetItem(index) : nullptr;
    }

    int32_t GetIndexByID(int32_t id) override
    {
        if (!RefreshIDIndex())
            return ScanForID(id);
        const auto found = FIDIndex.Positions.find(id);
        return found == FIDIndex.Positions.end() ? -1 : found->second;
    }

    QString IntfsAsText() override
    {
        QStringList parts;
        for (const TRef<T>& item : this->ToArray()) {
            const auto address = reinterpret_cast<quintptr>(AsNotifiable(item).get());
            parts << QStringLiteral("$") + QString::number(address, 16).toUpper().rightJustified(8, u'0');
        }
        return QStringLiteral("(") + parts.join(QStringLiteral("; ")) + QStringLiteral(")");
    }

    TRef<IUnknownList> ToIntfList() { return TRef<IUnknownList>(static_cast<IUnknownList*>(this)); }

    void Clear() override
    {
        NotifiableDetail::ReportChange(FNotifier, SelfIntf(), FID, -1, nullptr, [&] { Base::Clear(); });
    }

    // Items in the cut slots that the list no longer holds lose their links.
    void SetCapacity(int32_t value) override
    {
        const auto array = this->List();
        if (value < 0 || value >= static_cast<int32_t>(array.size())) {
            Base::SetCapacity(value);
            return;
        }
        const std::vector<TRef<T>> cut(array.begin() + value, array.end());
        NotifiableDetail::TryFinally([&] { Base::SetCapacity(value); },
                                     [&] {
                                         for (const TRef<T>& item : cut)
                                             ReleaseParentLink(item, false);
                                     });
    }

    // The list's owner lets it go: forget the owner, and for leptCommon the
    // items forget it too (it was the list that gave it to them).
    void DropParent(IInterface* owner) override
    {
        if (!owner || FParent != owner)
            return;
        FParent = nullptr;
        if (FListElemParentType != TListElemParentType::leptCommon)
            return;
        for (const TRef<T>& item : this->ToArray())
            if (TRef<IParentLink> link = QueryRef<IParentLink>(item))
                link->DropParent(owner);
    }

protected:
    // The list's own handler of every reported item change.
    virtual void ItemNotify(TBasicList* sender, const TRef<T>& item, int32_t index, TCollectionNotification action)
    {
        (void)sender;
        TRef<INotifiableObject> object = AsNotifiable(item);
        if (action == TCollectionNotification::cnAdded) {
            ItemAdded(item, object, index);
            return;
        }
        NotifiableDetail::TryFinally(
            [&] {
                if (FNotifier)
                    ReportItem(item, TNotifyType::ntDelete, object ? object->GetID() : -1, index);
            },
            [&] { ReleaseParentLink(item, false); });
    }

    // Hook run once after construction; empty here.
    virtual void InitDefaults() {}

    void BeginUpdate() { NotifiableDetail::BeginUpdate(FNotifier); }
    void EndUpdate() { NotifiableDetail::EndUpdate(FNotifier); }
    void NotifyBeforeChange(int32_t fieldID, void* param)
    {
        NotifiableDetail::Notify(FNotifier, SelfIntf(), TNotifyType::ntBeforeChange, FID, -1, fieldID, param);
    }
    void NotifyAfterChange(int32_t fieldID, void* param)
    {
        NotifiableDetail::Notify(FNotifier, SelfIntf(), TNotifyType::ntAfterChange, FID, -1, fieldID, param);
    }
    void SetIntegerValue(int32_t& field, int32_t value, int32_t fieldID)
    {
        if (field == value)
            return;
        int32_t newValue = value;
        NotifiableDetail::ReportChange(FNotifier, SelfIntf(), FID, fieldID, &newValue, [&] { field = value; });
    }
    void SetBooleanValue(bool& field, bool value, int32_t fieldID)
    {
        if (field == value)
            return;
        bool newValue = value;
        NotifiableDetail::ReportChange(FNotifier, SelfIntf(), FID, fieldID, &newValue, [&] { field = value; });
    }

    IInterface* SelfIntf() { return static_cast<INotifiableObject*>(this); }

    // The item's INotifiableObject view; nullptr for an empty item.
    static TRef<INotifiableObject> AsNotifiable(const TRef<T>& item)
    {
        if constexpr (std::is_convertible_v<T*, INotifiableObject*>) {
            return TRef<INotifiableObject>(item.get());
        } else {
            TRef<INotifiableObject> object;
            if (item && !Supports(item, object))
                throw EIntfCastError();
            return object;
        }
    }

    TListElemParentType FListElemParentType = TListElemParentType::leptCommon;
    IInterface* FParent = nullptr;
    int32_t FID;
    TRef<INotifier> FNotifier;

private:
    void ItemAdded(const TRef<T>& item, const TRef<INotifiableObject>& object, int32_t index)
    {
        if (FParent && object)
            object->SetParent(SelfIntf());
        if (!FNotifier)
            return;
        if (object && object->GetID() == -1)
            object->SetID(std::max(0, MaxItemID()) + 1);
        ReportItem(item, TNotifyType::ntAdd, object ? object->GetID() : -1, index);
    }

    // One bracketed item report: Sender is the item, Param the list.
    void ReportItem(const TRef<T>& item, TNotifyType notifyType, int32_t elemID, int32_t index)
    {
        NotifiableDetail::TryFinally(
            [&] {
                BeginUpdate();
                NotifiableDetail::Notify(FNotifier, item.get(), notifyType, elemID, index, -1, SelfIntf());
            },
            [&] { EndUpdate(); });
    }

    int32_t ScanForID(int32_t id)
    {
        const auto items = this->List();
        for (int32_t i = 0; i < this->GetCount(); ++i) {
            TRef<INotifiableObject> object = AsNotifiable(items[i]);
            if (object && object->GetID() == id)
                return i;
        }
        return -1;
    }

    // Brings the index by ID in step with the list; false when it cannot be
    // kept (no change count, or an item that reports elsewhere).
    bool RefreshIDIndex()
    {
        const std::optional<uint64_t> changes = ChangeCountOf(FNotifier.get());
        if (!changes)
            return false;
        const bool sameLayout = FIDIndex.Notifier == FNotifier.get() && FIDIndex.Layout == this->GetLayoutVersion();
        if (sameLayout && FIDIndex.Changes == *changes)
            return FIDIndex.Usable;
        if (sameLayout && FIDIndex.Usable && SameIDsAsIndexed()) {
            // Other changes than of IDs (a group of objects written one by
            // one) cost one walk, not a new index each.
            FIDIndex.Changes = *changes;
            return true;
        }
        FIDIndex.Positions.clear();
        FIDIndex.Objects.clear();
        FIDIndex.IDs.clear();
        FIDIndex.Usable = true;
        const auto items = this->List();
        for (int32_t i = 0; i < this->GetCount() && FIDIndex.Usable; ++i) {
            // An item that is not a notifiable object is left to the scan,
            // which raises when it meets it.
            TRef<INotifiableObject> object;
            FIDIndex.Usable =
                !items[i] || (Supports(items[i], object) && object->GetNotifier().get() == FNotifier.get());
            if (!FIDIndex.Usable || !object)
                continue;
            FIDIndex.Positions.try_emplace(object->GetID(), i);
            // The list holds the item while the layout stays, so the bare
            // pointer lives as long as the index does.
            FIDIndex.Objects.push_back(object.get());
            FIDIndex.IDs.push_back(object->GetID());
        }
        if (!FIDIndex.Usable) {
            FIDIndex.Positions.clear();
            FIDIndex.Objects.clear();
            FIDIndex.IDs.clear();
        }
        FIDIndex.Notifier = FNotifier.get();
        FIDIndex.Layout = this->GetLayoutVersion();
        FIDIndex.Changes = *changes;
        return FIDIndex.Usable;
    }

    // The largest item ID, starting from 0.
    int32_t MaxItemID()
    {
        int32_t result = 0;
        const auto items = this->List();
        for (int32_t i = 0; i < this->GetCount(); ++i)
            if (TRef<INotifiableObject> object = AsNotifiable(items[i]))
                result = std::max(result, object->GetID());
        return result;
    }

    void PassParentToItems()
    {
        if (FListElemParentType == TListElemParentType::leptManual)
            return;
        IInterface* parent = FListElemParentType == TListElemParentType::leptList ? SelfIntf() : FParent;
        for (const TRef<T>& item : this->ToArray())
            if (TRef<INotifiableObject> object = AsNotifiable(item))
                object->SetParent(parent);
    }

    // True when every item indexed still has the ID it was indexed with.
    bool SameIDsAsIndexed() const
    {
        for (size_t i = 0; i < FIDIndex.Objects.size(); ++i)
            if (FIDIndex.Objects[i]->GetID() != FIDIndex.IDs[i])
                return false;
        return true;
    }

    // The first position of each item ID, valid for the notifier, layout
    // version and change count it was built at; with the items it was built
    // from and their IDs then, so that after changes that left the layout
    // alone one walk tells whether any ID moved.
    struct TIDIndex
    {
        std::unordered_map<int32_t, int32_t> Positions;
        std::vector<INotifiableObject*> Objects;
        std::vector<int32_t> IDs;
        INotifier* Notifier = nullptr;
        uint64_t Layout = 0;
        uint64_t Changes = 0;
        bool Usable = false;
    };
    TIDIndex FIDIndex;

    // Drops the links the list gave an item that left it; an item the list
    // still holds (it sat there twice, or SetItem stored it again) keeps
    // them unless the list is going away.
    void ReleaseParentLink(const TRef<T>& item, bool evenIfHeld)
    {
        if (!item || (!evenIfHeld && this->Holds(item)))
            return;
        TRef<IParentLink> link;
        if (!Supports(item, link))
            return;
        link->DropParent(SelfIntf());
        if (FListElemParentType == TListElemParentType::leptCommon && FParent)
            link->DropParent(FParent);
    }
};

template <class T> class TModelList : public TNotifiableList<T>, public virtual IModelList<T>
{
    using Base = TNotifiableList<T>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;

    TALUVO_INTERFACES_INHERITED(TModelList, Base, IModelObject)
public:
    explicit TModelList(TRef<INotifier> notifier = nullptr, int32_t id = -1) : Base(std::move(notifier), id) {}

    QString ClassName() const override { return QStringLiteral("TModelList"); }
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<TModelList>()); }

    QString GetName() override { return FName; }
    void SetName(const QString& value) override
    {
        if (FName == value)
            return;
        QString newName = value;
        NotifiableDetail::ReportNameChange(this->FNotifier, this->SelfIntf(), this->FID, &newName,
                                           [&] { FName = value; });
    }
    bool GetIsEnabled() override { return FIsEnabled; }
    void SetIsEnabled(bool value) override { this->SetBooleanValue(FIsEnabled, value, 5); }
    bool GetIsVisible() override { return FIsVisible; }
    void SetIsVisible(bool value) override { this->SetBooleanValue(FIsVisible, value, 6); }
    bool GetIsTrueVisible() override
    {
        return NotifiableDetail::IsTrueFlag(FIsVisible, this->GetParent(), &IModelObject::GetIsVisible);
    }
    bool GetIsTrueEnabled() override
    {
        return NotifiableDetail::IsTrueFlag(FIsEnabled, this->GetParent(), &IModelObject::GetIsEnabled);
    }
    // Empty here; descendants may name their type.
    QString GetTypeName() override { return QString(); }
    QString GetShortCaption() override { return NotifiableDetail::ShortCaption(FName, TypeText(), this->FID); }
    QString GetFullCaption() override { return NotifiableDetail::FullCaption(FName, TypeText(), this->FID); }

    // Name and flags through the writers; the items are not copied here.
    void AssignData(IModelObject* value) override
    {
        if (!value)
            return;
        SetName(value->GetName());
        SetIsEnabled(value->GetIsEnabled());
        SetIsVisible(value->GetIsVisible());
    }

    // An empty list of the run-time class with the same name and flags.
    TRef<IModelObject> Clone() override
    {
        TRef<IModelObject> clone = QueryRef<IModelObject>(this->CreateVoid());
        clone->AssignData(this);
        return clone;
    }

protected:
    void InitDefaults() override
    {
        Base::InitDefaults();
        FName.clear();
        FIsEnabled = true;
        FIsVisible = true;
    }

    QString TypeText() { return NotifiableDetail::TypeText(GetTypeName(), this->ClassName()); }

    QString FName;
    bool FIsEnabled = true;
    bool FIsVisible = true;
};
