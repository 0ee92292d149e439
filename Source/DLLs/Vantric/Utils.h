// The observer base of the painter library's settings objects: an object
// that keeps a list of observers (counted references) and calls each of them,
// in list order, after every effective change of one of its properties.
// One thread at a time; notification is synchronous on the changing thread.
#pragma once

#include "Family/Interfaces/BasicGraphics/InnerInterfaces.h"

class TObserverList : public TInterfacedList<IObserver>, public virtual IObserverList
{
    TALUVO_INTERFACES_INHERITED(TObserverList, TInterfacedList<IObserver>, IObserverList)
};

// Observable and observer at once; ObjectChanged does nothing here.
class TBGGraphicObject : public TInterfacedObject, public virtual IObserver, public virtual IObservable
{
    TALUVO_INTERFACES(TBGGraphicObject, IObserver, IObservable)

public:
    TBGGraphicObject();
    ~TBGGraphicObject() override;

    void ObjectChanged(IInterface* sender) override;
    TRef<IObserverList> GetObservers() override;

protected:
    // Calls ObjectChanged of every observer with this object as sender.
    void NotifyObservers();

    // Stores value and notifies once when it differs from field.
    template <class T> void Change(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        NotifyObservers();
    }

private:
    TRef<IObserverList> FObservers;
};
