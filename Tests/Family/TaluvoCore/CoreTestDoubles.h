// Recording fakes for the program's side of the calculation core: a
// subscriber and a delegate that log every call in order.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Classes/NotifiableObjects.h"

#include <QString>
#include <QStringList>

struct TNotification
{
    IInterface* Sender;
    TNotifyType Type;
    int32_t ElemID;
    int32_t ElemIndex;
    int32_t FieldID;
};

class TRecordingSubscriber final : public TInterfacedObject, public ISubscriber
{
    TALUVO_INTERFACES(TRecordingSubscriber, ISubscriber)
public:
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void*) override
    {
        Calls.push_back({sender, notifyType, elemID, elemIndex, fieldID});
    }
    int32_t GetRefCount() override { return TInterfacedObject::GetRefCount(); }

    std::vector<TNotification> Calls;
};

class TRecordingDelegate final : public TInterfacedObject, public ITaluvoApplicationDelegate
{
    TALUVO_INTERFACES(TRecordingDelegate, ITaluvoApplicationDelegate, IApplicationDelegate)
public:
    void ProjectBecomeChanged() override { Log << QStringLiteral("changed"); }
    void ProjectBecomeSaved() override { Log << QStringLiteral("saved"); }
    void ProjectHistoryElementAdded() override { Log << QStringLiteral("history"); }
    void ProjectUndoMade() override { Log << QStringLiteral("undo"); }
    void ProjectRedoMade() override { Log << QStringLiteral("redo"); }

    QStringList Log;
};

// The one IInterface pointer of an object.
inline IInterface* IdentityOf(IInterface* object) { return QueryRef<IInterface>(object).get(); }
