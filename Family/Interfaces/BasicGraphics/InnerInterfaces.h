// The observer mechanism inside the painter library: settings objects (pens,
// brushes, fonts) report every effective change synchronously to the
// observers in their list, on the thread that made the change.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/InterfacedLists.h"

struct IObserver : virtual IInterface
{
    TALUVO_IID("{C06A5895-FC3A-467B-BBC5-696B79F978F2}");
    // Sender is the changed object (borrowed for the call); observers ask it
    // for IBGPen, IBGBrush or IBGFont to learn what changed.
    virtual void ObjectChanged(IInterface* sender) = 0;
};

struct IObserverList : virtual IInterfacedList<IObserver>
{
    TALUVO_IID("{0262B20E-B2B9-48FF-B867-4D6AA5B8B5ED}");
};

struct IObservable : virtual IInterface
{
    TALUVO_IID("{5EEC5E6A-7EDB-4749-9254-57CBD5A1308F}");
    // The object's own list (not a copy): observers subscribe by adding
    // themselves and unsubscribe by removing themselves.
    virtual TRef<IObserverList> GetObservers() = 0;
};
