// The change-notification contract of the model and the bases of every
// model object.
//
// A model object reports each change of one of its properties to its change
// sink, the notifier (INotifier, implemented by the calculation core, which
// records undo steps and forwards the changes to its subscribers). Every
// change is one bracket: BeginUpdate, before-change, store, after-change,
// EndUpdate; an unchanged value sends nothing; an object without a notifier
// changes silently.
//
// Notification parameters: Sender is the changed object (or the item added to
// or removed from a list), ElemID its ID (-1 when it has none), ElemIndex the
// position in a list (-1 for a property change), FieldID the property (-1 for
// list additions, deletions and whole-list changes), Param the address of a
// local variable holding the new value, typed by FieldID:
//
//   FieldID  property                          *Param
//   1        ID                                int32_t
//   2        Parent                            IInterface* (the new parent, not counted)
//   3        Name                              QString
//   4        captions built from the name      QString (the new name; sent around 3)
//   5        IsEnabled                         bool
//   6        IsVisible                         bool
//   101/102  point X/Y, interval ends          double (descendant classes)
//   -1       list add/delete                   Param is the list itself, as IInterface*
//   -1       whole-list change (Clear)         nullptr
//
// Threading: model objects are created, changed and read on the main thread
// only; there is no locking.
//
// Ownership: objects are counted. The notifier reference is counted; the
// parent reference is a weak back-link (IInterface*, never counted). An owner
// that lets an object go drops the object's link to it through IParentLink,
// so no object that outlives its owner reads a dangling parent.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>
#include <optional>

enum class TNotifyType : uint8_t
{
    ntBeforeChange = 0,
    ntAfterChange = 1,
    ntAdd = 2,
    ntDelete = 3
};

struct ISubscriber;

// The change sink of a project. This library calls Notify, BeginUpdate and
// EndUpdate; the other methods belong to the calculation core (subscription
// and the sink's own state) and are not called here.
struct INotifier : virtual IInterface
{
    TALUVO_IID("{C41C6A36-437F-46EE-BC5F-D98490D717E0}");
    virtual void Subscribe(ISubscriber* subscriber) = 0;
    virtual void Unsubscribe(ISubscriber* subscriber) = 0;
    virtual int32_t GetSubscriberCount() = 0;
    virtual TRef<ISubscriber> GetSubscriber(int32_t index) = 0;
    virtual void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                        void* param) = 0;
    virtual bool GetIsActive() = 0;
    virtual void SetIsActive(bool value) = 0;
    // Nestable bracket around one change or a group of changes; the result
    // is the nesting depth after the call (callers here do not use it).
    virtual int32_t BeginUpdate() = 0;
    virtual int32_t EndUpdate() = 0;
    virtual int32_t GetUpdateCount() = 0;
};

// The receiving side: notified by the project for every change once
// subscribed. Implementations answer GetRefCount with their reference count.
struct ISubscriber : virtual IInterface
{
    TALUVO_IID("{30766C57-0A97-4850-BF50-E17214796D8F}");
    virtual void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                        void* param) = 0;
    virtual int32_t GetRefCount() = 0;
};

// How many changes the objects of a project reported to its notifier so far
// (on any thread, whether recorded or heard by subscribers). Flat copies and
// indices of the model (the snapping searches, the plan's picking, the lists'
// lookup by ID) are rebuilt when it moves.
struct IChangeCounter : virtual IInterface
{
    TALUVO_IID("{B18D6E62-C724-4DC1-B458-12D14B990EE8}");
    // False when no count is kept (a wrapper around a notifier without one).
    virtual bool GetChangeCount(uint64_t& count) = 0;
};

// The count of the notifier; none when it keeps no count (a copy must then
// be rebuilt at every use).
std::optional<uint64_t> ChangeCountOf(INotifier* notifier);

struct INotifiableObject : virtual IInterface
{
    TALUVO_IID("{763471CC-E075-4A5D-BE57-F6BEC4026873}");
    // The owner (a list or a containing object), or nullptr.
    virtual TRef<IInterface> GetParent() = 0;
    // Stores a weak link; reported with FieldID 2.
    virtual void SetParent(IInterface* value) = 0;
    virtual int32_t GetID() = 0;
    virtual void SetID(int32_t value) = 0;
    virtual TRef<INotifier> GetNotifier() = 0;
    // Replaces the change sink; sends no notification.
    virtual void SetNotifier(TRef<INotifier> value) = 0;
};

struct IModelObject : virtual INotifiableObject
{
    TALUVO_IID("{BCA49788-1D85-4A95-B5D2-4667235AB1D1}");
    virtual QString GetName() = 0;
    virtual void SetName(const QString& value) = 0;
    virtual bool GetIsEnabled() = 0;
    virtual void SetIsEnabled(bool value) = 0;
    virtual bool GetIsVisible() = 0;
    virtual void SetIsVisible(bool value) = 0;
    // The own flag combined with the flags of the enclosing model objects.
    virtual bool GetIsTrueVisible() = 0;
    virtual bool GetIsTrueEnabled() = 0;
    virtual QString GetTypeName() = 0;
    virtual QString GetShortCaption() = 0;
    virtual QString GetFullCaption() = 0;
    // Copies the model data (name and flags, and what descendants add)
    // through the ordinary writers; ID, parent and notifier are not copied.
    virtual void AssignData(IModelObject* value) = 0;
    // A new object of the same class without notifier and with ID -1,
    // holding the same model data.
    virtual TRef<IModelObject> Clone() = 0;
};

struct IGeometricObject : virtual IModelObject
{
    TALUVO_IID("{101344EB-B849-4293-9833-6D1681268A9F}");
    // Does the object lie in the rectangle with these corners (in any order)?
    virtual bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) = 0;
    virtual double DistanceTo(double x, double y) = 0;
};

// The owner side of the weak parent link. An owner that lets an object go
// (a list removing an item, a list being destroyed) calls DropParent with
// itself: the object clears its parent when the parent is that owner and
// keeps any other. The link is bookkeeping, not a model change, so it is
// cleared by a plain store without notification: undo never sees it.
struct IParentLink : virtual IInterface
{
    TALUVO_IID("{40ECED19-2B48-450D-9B4E-E99CA4BA65EC}");
    virtual void DropParent(IInterface* owner) = 0;
};

// Which owner a notifying list gives its items when its own parent changes:
// none (the items keep theirs), the list itself, or the list's own parent.
enum class TListElemParentType : uint8_t
{
    leptManual,
    leptList,
    leptCommon
};

// The change protocol shared by the object bases and the notifying lists.
// Each function reads the notifier and the ID at the moment of each call, so
// an ID change reports the old ID before and the new one after.
namespace NotifiableDetail {

// Runs body; runs always even when body raised (then the exception goes on).
template <class Body, class Always> void TryFinally(Body&& body, Always&& always)
{
    try {
        body();
    } catch (...) {
        always();
        throw;
    }
    always();
}

void BeginUpdate(const TRef<INotifier>& notifier);
void EndUpdate(const TRef<INotifier>& notifier);
void Notify(const TRef<INotifier>& notifier, IInterface* sender, TNotifyType notifyType, int32_t elemID,
            int32_t elemIndex, int32_t fieldID, void* param);

// One bracketed property change: protected [BeginUpdate, before-change,
// store], then always [after-change, EndUpdate]. An exception from the
// bracket reaches the caller after EndUpdate; when the before-change raised,
// the store did not happen.
template <class Store>
void ReportChange(const TRef<INotifier>& notifier, IInterface* sender, const int32_t& id, int32_t fieldID, void* param,
                  Store&& store)
{
    TryFinally(
        [&] {
            BeginUpdate(notifier);
            Notify(notifier, sender, TNotifyType::ntBeforeChange, id, -1, fieldID, param);
            store();
        },
        [&] {
            TryFinally([&] { Notify(notifier, sender, TNotifyType::ntAfterChange, id, -1, fieldID, param); },
                       [&] { EndUpdate(notifier); });
        });
}

// The name change: BeginUpdate, before 4, before 3, store, after 3, after 4,
// and EndUpdate always; a raising notification skips the rest.
template <class Store>
void ReportNameChange(const TRef<INotifier>& notifier, IInterface* sender, const int32_t& id, void* param,
                      Store&& store)
{
    TryFinally(
        [&] {
            BeginUpdate(notifier);
            Notify(notifier, sender, TNotifyType::ntBeforeChange, id, -1, 4, param);
            Notify(notifier, sender, TNotifyType::ntBeforeChange, id, -1, 3, param);
            store();
            Notify(notifier, sender, TNotifyType::ntAfterChange, id, -1, 3, param);
            Notify(notifier, sender, TNotifyType::ntAfterChange, id, -1, 4, param);
        },
        [&] { EndUpdate(notifier); });
}

// The own flag, combined with the flag of each enclosing model object; the
// walk stops at the first ancestor that is empty or not a model object.
bool IsTrueFlag(bool own, TRef<IInterface> parent, bool (IModelObject::*flag)());

// TypeName, or the class name when the type name is empty.
QString TypeText(const QString& typeName, const QString& className);
QString ShortCaption(const QString& name, const QString& typeText, int32_t id);
QString FullCaption(const QString& name, const QString& typeText, int32_t id);

} // namespace NotifiableDetail

// Base of every object that reports its changes. Holds the ID (-1: none),
// the weak parent and the counted notifier.
//
// Construction: the constructor stores the notifier and the ID; InitDefaults
// runs once after the whole constructor chain (from AfterConstruction, where
// virtual calls reach the most derived class). A descendant therefore sets
// in InitDefaults only what its constructors do not take as arguments, or
// overrides AfterConstruction (calling the inherited one first) to store
// constructor arguments after the defaults.
class TNotifiableObject : public TInterfacedObject, public virtual INotifiableObject, public virtual IParentLink
{
    TALUVO_INTERFACES(TNotifiableObject, INotifiableObject, IParentLink)
public:
    explicit TNotifiableObject(TRef<INotifier> notifier = nullptr, int32_t id = -1);
    ~TNotifiableObject() override;

    void AfterConstruction() override;
    // The name of the run-time class (the type text falls back to it).
    virtual QString ClassName() const { return QStringLiteral("TNotifiableObject"); }

    TRef<IInterface> GetParent() override;
    void SetParent(IInterface* value) override;
    int32_t GetID() override;
    void SetID(int32_t value) override;
    TRef<INotifier> GetNotifier() override;
    void SetNotifier(TRef<INotifier> value) override;

    void DropParent(IInterface* owner) override;

protected:
    // Hook run once after construction; empty here.
    virtual void InitDefaults() {}

    // The change protocol with this object as sender (see the unit comment).
    void BeginUpdate();
    void EndUpdate();
    void NotifyBeforeChange(int32_t fieldID, void* param);
    void NotifyAfterChange(int32_t fieldID, void* param);
    // Store a new value as one bracketed change; an equal value (doubles:
    // NaN-aware TFloatHelper::SameValue with the default tolerance) sends
    // nothing.
    void SetIntegerValue(int32_t& field, int32_t value, int32_t fieldID);
    void SetDoubleValue(double& field, double value, int32_t fieldID);
    void SetBooleanValue(bool& field, bool value, int32_t fieldID);

    IInterface* SelfIntf() { return static_cast<INotifiableObject*>(this); }

    int32_t FID;
    IInterface* FParent = nullptr;
    TRef<INotifier> FNotifier;
};

// Base of the named model objects: name, enabled and visible flags, the
// captions shown in the model tree, data copying and cloning.
//
// Every concrete descendant declares its run-time class with TALUVO_CLASS,
// which gives ClassName and the virtual constructor CreateVoid that Clone
// relies on.
class TModelObject : public TNotifiableObject, public virtual IModelObject
{
    TALUVO_INTERFACES_INHERITED(TModelObject, TNotifiableObject, IModelObject)
public:
    explicit TModelObject(TRef<INotifier> notifier = nullptr, int32_t id = -1);

    QString ClassName() const override { return QStringLiteral("TModelObject"); }
    // A new object of the run-time class: no notifier, ID -1, defaults.
    virtual TRef<IInterface> CreateVoid() const;

    QString GetName() override;
    void SetName(const QString& value) override;
    bool GetIsEnabled() override;
    void SetIsEnabled(bool value) override;
    bool GetIsVisible() override;
    void SetIsVisible(bool value) override;
    bool GetIsTrueVisible() override;
    bool GetIsTrueEnabled() override;
    // Empty here; descendants may name their type.
    QString GetTypeName() override;
    QString GetShortCaption() override;
    QString GetFullCaption() override;
    void AssignData(IModelObject* value) override;
    TRef<IModelObject> Clone() override;

protected:
    void InitDefaults() override;

    QString FName;
    bool FIsEnabled = true;
    bool FIsVisible = true;
};

// Base of the model objects that lie in the plan. The geometry classes
// override both queries.
class TGeometricObject : public TModelObject, public virtual IGeometricObject
{
    TALUVO_INTERFACES_INHERITED(TGeometricObject, TModelObject, IGeometricObject)
public:
    using TModelObject::TModelObject;

    QString ClassName() const override { return QStringLiteral("TGeometricObject"); }
    TRef<IInterface> CreateVoid() const override;

    // False here.
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    // NaN here.
    double DistanceTo(double x, double y) override;
};

// Declares the run-time class of a concrete model object or list class:
// its class name and its virtual constructor (an object made with the
// class's default constructor).
#define TALUVO_CLASS(Self)                                                                                             \
public:                                                                                                                \
    QString ClassName() const override { return QStringLiteral(#Self); }                                               \
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<Self>()); }
