// What the drawing tests read back: the coordinates of a point list, and a
// log of every notification of a bus with the key it carried.
#pragma once

#include "Source/Editor/Unit_Communicator.h"

#include "Common/Geometry/Geometry.h"

#include <cstdint>
#include <utility>
#include <vector>

inline std::vector<std::pair<double, double>> Coords(IKVPointList* points)
{
    std::vector<std::pair<double, double>> coords;
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
        coords.emplace_back(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
    return coords;
}

class TBusLog : public TSubscriber
{
public:
    explicit TBusLog(TObjDataCommunicator* bus) : FBus(bus) { bus->Subscribe(this); }
    void ProcessNotification() override
    {
        Log.push_back(FBus->GetNotification());
        Keys.push_back(FBus->GetAKey());
    }
    std::vector<TNotifType> Log;
    std::vector<uint16_t> Keys;

private:
    TObjDataCommunicator* FBus;
};
