// What the fake outside libraries of the module-controller tests share with
// the tests: the log a fake object keeps, the script of the fake soil
// reference book and the handles of the fake section viewer and soil-section
// system. The libraries are built into a test program folder of
// their own under the real libraries' names.
#pragma once

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/SoilReferenceBook.h"

#include "Common/Base/Interfaces.h"

#include <QStringList>

#include <functional>
#include <vector>

// The calls a fake object received, one text each: "Name(arg, arg)".
struct IRecordedLog : virtual IInterface
{
    TALUVO_IID("{6C0B7E55-1D2F-4E0B-9E49-57A8A3C2D1F0}");
    virtual QStringList RecordedCalls() = 0;
};

// A fake report generator: what it was handed.
struct IFakeReportGenerator : virtual IRecordedLog
{
    TALUVO_IID("{0E2F7A51-8C3B-4D6E-A1F0-3B9D2C4E5F61}");
    virtual TRef<IInterface> Graphics() = 0;
};

// A fake report picture object also takes notes from its users, so one log
// shows its calls and the generator's in the order they came.
struct IFakeOstrel : virtual IRecordedLog
{
    TALUVO_IID("{A7C3E2D4-5B6F-4A81-9C0D-1E2F3A4B5C6D}");
    virtual void Note(const QString& text) = 0;
};

// What the fake book does; the test owns it and hands it to the library
// through the export SetBookScript before the controller runs.
struct TBookScript
{
    // Every call on the book and its list, in order.
    QStringList Calls;
    // The records the controller wrote, as they stood when the book opened.
    std::vector<TSoilRecord> Received;
    // Run when the book is shown: changes the records the controller will
    // read back.
    std::function<void(std::vector<TSoilRecord>& records)> OnExecute;
    bool ThrowOnExecute = false;
    // Books and lists alive now.
    int LiveBooks = 0;
    int LiveLists = 0;
};

using TSetBookScript = void (*)(TBookScript* script);

// A fake soil-section system: each project has the section line the test
// gave it; the system answers with the line of the project it was last
// handed.
struct IFakeSoilSecSystem : virtual IRecordedLog
{
    TALUVO_IID("{5E8B21C4-7A3D-4F96-B0C2-9D14E6A7F302}");
    virtual void SetLineOf(ITaluvoProject* project, TRef<IKVPointList> line) = 0;
    virtual TRef<ITaluvoProject> CurrentProject() = 0;
};

// A fake section viewer: the painter it was given.
struct IFakeSectionViewer : virtual IRecordedLog
{
    TALUVO_IID("{B2946D0F-3C51-4E8A-A7D6-61F0C8E2B954}");
    virtual TRef<ITaluvoPainter> Painter() = 0;
};

// The fake Quellan's own exports: how many viewers it made and how many of
// its objects are alive, and the last viewer it made.
using TFakeQuellanCounts = void (*)(int32_t* viewersMade, int32_t* objectsAlive);
using TFakeLastSecViewer = void (*)(ISectionViewer** result);
