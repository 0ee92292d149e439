#include "Source/DLLs/Vantric/Utils.h"

#include <vector>

TBGGraphicObject::TBGGraphicObject() : FObservers(MakeCounted<TObserverList>()) {}

TBGGraphicObject::~TBGGraphicObject()
{
    // Someone else may still hold the list: let go of the observers.
    for (int32_t i = 0; i < FObservers->GetCount(); ++i)
        FObservers->SetItem(i, nullptr);
}

void TBGGraphicObject::ObjectChanged(IInterface*) {}

TRef<IObserverList> TBGGraphicObject::GetObservers() { return FObservers; }

void TBGGraphicObject::NotifyObservers()
{
    // A snapshot, so an observer may unsubscribe while it is called.
    std::vector<TRef<IObserver>> observers;
    for (int32_t i = 0; i < FObservers->GetCount(); ++i)
        observers.push_back(FObservers->GetItem(i));
    IInterface* self = static_cast<IObserver*>(this);
    for (const TRef<IObserver>& observer : observers)
        if (observer)
            observer->ObjectChanged(self);
}
