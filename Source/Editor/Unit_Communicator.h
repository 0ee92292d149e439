// The editor's synchronous notification bus and its object vocabulary.
//
// A bus is owned by one editor part (a state, a selection manager, the
// results manager); the parties that must hear it subscribe. A sender stores
// the kind of notification in the bus and calls every subscriber in turn;
// the subscribers read the kind and the bus's data fields. The descendants of
// TCommunicator add the data of the typical exchanges: a key, a stage, a
// point, a scale, a relative point with its polar form, the current object
// and the selection.
//
// Subscribers are borrowed. A subscriber and a bus know each other: a
// subscriber that is destroyed leaves every bus it is on, and a bus that is
// destroyed is forgotten by its subscribers, so neither keeps a dangling
// pointer. Main thread only.
#pragma once

#include "Common/Base/Sets.h"

#include <cstdint>
#include <vector>

// A point of the editor; an unset coordinate is NaN.
struct TdPoint
{
    double x;
    double y;
    double z;

    static TdPoint Create(double x, double y, double z) { return TdPoint{x, y, z}; }
    // All three coordinates NaN.
    static TdPoint Cleared();
};

enum class TNotifType : uint8_t
{
    ntUnknown,
    ntQuit,
    ntGUIRefresh,
    ntSelectDataRefresh,
    ntRePaint,
    ntGetPointData,
    ntObjectGrabbed,
    ntGetDataFromGUI,
    ntRefreshModelTreeEnabling,
    ntRefreshModelTreeSelections,
    ntRenewSelections,
    ntGUIFixEditedData,
    ntFixObject,
    ntShowGUI,
    ntHideGUI,
    ntModelTreeBeginUpdate,
    ntModelTreeEndUpdate,
    ntProcessKey,
    ntGUIRefreshNoFix
};

// The kinds of object the editor works on; otSubstrate is the DXF underlay.
enum class TObjectType : uint8_t
{
    otUnknown,
    otBoreHole,
    otPlate,
    otPntLoad,
    otPlgnLoad,
    otLineLoad,
    otJetField,
    otSubstrate,
    otPileField
};

enum class TObjectSubType : uint8_t
{
    ostUnknown,
    ostNone,
    ostJetFieldRegular,
    ostJetFieldIrregular,
    ostPileFieldIrregular
};

using TObjectTypeSet = TSet<TObjectType>;

struct TSelectionInfo
{
    TObjectType ObjectType = TObjectType::otUnknown;
    int32_t ObjectID = -1;

    friend bool operator==(const TSelectionInfo&, const TSelectionInfo&) = default;
};

// The selected objects by kind and ID, in selection order.
class TSelectionInfoList
{
public:
    void Add(const TSelectionInfo& info) { FItems.push_back(info); }
    void Clear() { FItems.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Raises EArgumentOutOfRangeException outside 0..Count-1.
    const TSelectionInfo& Item(int32_t index) const;
    bool AreObjectsOfTypePresent(TObjectType objectType) const;

private:
    std::vector<TSelectionInfo> FItems;
};

class TCommunicator;

// A party that hears buses. A descendant that is destroyed leaves every bus
// it is on.
class TSubscriber
{
public:
    TSubscriber() = default;
    TSubscriber(const TSubscriber&) = delete;
    TSubscriber& operator=(const TSubscriber&) = delete;
    virtual ~TSubscriber();

    // Called by a bus's Notify; reads the kind and the data from the bus.
    virtual void ProcessNotification() {}

private:
    friend class TCommunicator;
    // The buses this subscriber is on (weak; each bus clears itself).
    std::vector<TCommunicator*> FCommunicators;
};

class TCommunicator
{
public:
    TCommunicator() = default;
    TCommunicator(const TCommunicator&) = delete;
    TCommunicator& operator=(const TCommunicator&) = delete;
    virtual ~TCommunicator();

    // Resets the data fields; the owner calls it when its mode starts or ends.
    virtual void Initialize() { FNotification = TNotifType::ntUnknown; }

    TNotifType GetNotification() const { return FNotification; }
    void SetNotification(TNotifType value) { FNotification = value; }

    // Appends the subscriber unless it is already there (same object).
    void Subscribe(TSubscriber* subscriber);
    // Moves the last subscriber into the place of the one removed, so the
    // order of the others changes. Unknown subscribers are ignored.
    void DeSubscribe(TSubscriber* subscriber);
    void DeSubscribeAll();
    // Stores the kind, then calls the subscribers from the first to the
    // last. Each subscriber that was on the bus when the round started is
    // called once, in the order of that moment, if it is still on the bus
    // when its turn comes; one that joined during the round is first called
    // in the next round. A Notify from inside a subscriber overwrites the
    // kind for the rest of the outer round.
    void Notify(TNotifType notification);

    int32_t GetSubscribersCount() const { return static_cast<int32_t>(FSubscribers.size()); }
    TSubscriber* GetSubscriber(int32_t index) const;

private:
    struct TEntry
    {
        TSubscriber* Subscriber;
        // Tells a subscription apart from a later one of the same object.
        uint64_t Serial;
    };
    bool IsStillSubscribed(const TEntry& entry) const;
    void Forget(TSubscriber* subscriber);

    std::vector<TEntry> FSubscribers;
    uint64_t FNextSerial = 0;
    TNotifType FNotification = TNotifType::ntUnknown;
};

// Adds the last key typed on the plan.
class TRawDataCommunicator : public TCommunicator
{
public:
    void Initialize() override;
    uint16_t GetAKey() const { return FKey; }
    void SetAKey(uint16_t value) { FKey = value; }

private:
    uint16_t FKey = 0;
};

// Adds the stage of a multi-step input.
class TStageCommunicator : public TRawDataCommunicator
{
public:
    void Initialize() override;
    int32_t GetStage() const { return FStage; }
    // Calls StageChanging with the new stage before storing it.
    void SetStage(int32_t value);

protected:
    virtual void StageChanging(int32_t /*newStage*/) {}

private:
    int32_t FStage = 0;
};

// Adds a point, cleared (NaN) after creation and Initialize.
class TPntDataCommunicator : public TStageCommunicator
{
public:
    TPntDataCommunicator();
    void Initialize() override;
    const TdPoint& GetPoint() const { return FPoint; }
    void SetPoint(const TdPoint& value) { FPoint = value; }
    // Point's x and y are both set.
    virtual bool DataValid() const;

private:
    TdPoint FPoint;
};

// Adds a scale factor, NaN after creation and Initialize.
class TScaleCommunicator : public TPntDataCommunicator
{
public:
    TScaleCommunicator();
    void Initialize() override;
    double GetScale() const { return FScale; }
    void SetScale(double value) { FScale = value; }

private:
    double FScale;
};

// Adds the reference point of a two-point input (a line, a translation, a
// rotation): stage 1 copies Point into RelPoint, stage 0 clears it; in
// between, the panel shows and sets Point in polar form about RelPoint.
class TRelPntDataCommunicator : public TPntDataCommunicator
{
public:
    TRelPntDataCommunicator();
    void Initialize() override;
    const TdPoint& GetRelPoint() const { return FRelPoint; }
    // The reference point moves on while the stage stays (the next vertex
    // of a contour is measured from the last one).
    void SetRelPoint(const TdPoint& value) { FRelPoint = value; }
    // At stage 1 both Point and RelPoint must be set; at other stages Point.
    bool DataValid() const override;
    // Distance and angle (radians, counter-clockwise from +x) of Point from
    // RelPoint. Both NaN first; False at stage 0, with invalid data, or when
    // the points coincide (Ro is then the distance and Fi NaN).
    bool GetRoFi(double& ro, double& fi) const;
    // Point := RelPoint + (Ro cos Fi, Ro sin Fi). False, Point unchanged, at
    // stage 0 or without RelPoint.
    bool SetRoFi(double ro, double fi);

protected:
    void StageChanging(int32_t newStage) override;

private:
    TdPoint FRelPoint;
};

// Adds the current object, the kinds the editor works on and the selection.
class TObjDataCommunicator : public TRelPntDataCommunicator
{
public:
    TObjDataCommunicator() = default;
    // Object cleared and selection emptied; ActiveObjectTypes kept.
    void Initialize() override;

    TObjectType GetObjectType() const { return FObjectType; }
    void SetObjectType(TObjectType value) { FObjectType = value; }
    int32_t GetObjID() const { return FObjID; }
    void SetObjID(int32_t value) { FObjID = value; }
    TObjectTypeSet GetActiveObjectTypes() const { return FActiveObjectTypes; }
    void SetActiveObjectTypes(TObjectTypeSet value) { FActiveObjectTypes = value; }
    TSelectionInfoList& GetSelectionInfoList() { return FSelectionInfoList; }
    const TSelectionInfoList& GetSelectionInfoList() const { return FSelectionInfoList; }

    // The kind and ID of the only selected object; otUnknown and -1 unless
    // exactly one object is selected.
    TObjectType GetIfSingleObjectType() const;
    int32_t GetIfSingleObjectID() const;

private:
    TObjectType FObjectType = TObjectType::otUnknown;
    int32_t FObjID = -1;
    TObjectTypeSet FActiveObjectTypes;
    TSelectionInfoList FSelectionInfoList;
};
