// A report picture object for the Word report tests: it renders a plain PNG
// of the size its settings hold into the folder and file name set, records
// every request, and can be told to fail a kind or to run a callback (a
// stop request) before a given request.
#pragma once

#include "Source/DLLs/Ostrel/OstrelBase/Lib.h"

#include <QImage>
#include <QStringList>

#include <functional>

namespace ReportDoubles {

// One class serves all five settings interfaces the picture object hands out. It stores only image
// size, auto-fit and field type; the other setters are ignored and the other getters return
// constants.
class TPictureSettings final : public TInterfacedObject,
                               public virtual IResultsFieldSettings,
                               public virtual ISoilSectionSettings,
                               public virtual IDiagramsPointSettings,
                               public virtual IBoreHoleSettings
{
    TALUVO_INTERFACES(TPictureSettings, ISettingsBase, IModelFieldSettings, IResultsFieldSettings, ISoilSectionSettings,
                      IDiagramsPointSettings, IBoreHoleSettings)
public:
    // The comma operator assigns both members in one statement.
    void SetImageSize(int32_t width, int32_t height) override { Width = width, Height = height; }
    void GetImageSize(int32_t& width, int32_t& height) override { width = Width, height = Height; }
    void SetRealRect(double, double, double, double) override {}
    void GetRealRect(double&, double&, double&, double&) override {}
    void SetAutoFit(bool value) override { AutoFit = value; }
    bool GetAutoFit() override { return AutoFit; }
    void SetNeedDrawModel(bool) override {}
    bool GetNeedDrawModel() override { return true; }
    void SetFieldType(TFieldType value) override { FieldType = value; }
    TFieldType GetFieldType() override { return FieldType; }
    void SetSecLineCoords(double, double, double, double) override {}
    void GetSecLineCoords(double&, double&, double&, double&) override {}
    void SetPointCoords(double, double) override {}
    void GetPointCoords(double&, double&) override {}
    void SetDiagramVisability(TDiagramType, bool) override {}
    bool GetDiagramVisability(TDiagramType) override { return false; }
    void SetBoreHoleID(int32_t) override {}
    int32_t GetBoreHoleID() override { return 0; }

    // Defaults of 200 by 200 stay in place unless the generator sets a size. WordReportTest relies
    // on this to show that the borehole settings are never resized.
    int32_t Width = 200, Height = 200;
    bool AutoFit = false;
    TFieldType FieldType = TFieldType::gftUnknown;
};

// The test reads the public members after a run to see which pictures were asked for, with which
// settings, and in what order.
class TReportPicturesFake final : public TInterfacedObject, public virtual IOstrel
{
    TALUVO_INTERFACES(TReportPicturesFake, IOstrel)
public:
    void SetTempDir(const QString& dir) override { Folder = dir; }
    void SetImageFileName(const QString& fileName) override { FileName = fileName; }
    // Each getter returns the same object on every call, so settings the generator writes are read
    // back when an image is made.
    TRef<IModelFieldSettings> GetModelFieldSettings() override { return Model; }
    TRef<IResultsFieldSettings> GetResultsFieldSettings() override { return Field; }
    TRef<ISoilSectionSettings> GetSoilSectionSettings() override { return Section; }
    TRef<IDiagramsPointSettings> GetDiagramsPointSettings() override { return Diagrams; }
    TRef<IBoreHoleSettings> GetBoreHoleSettings() override { return Borehole; }
    bool CreateImage(TImageType imageType) override
    {
        // A field request is keyed by the Field settings' current field type, so three field
        // pictures in a row are told apart, e.g. "field 7" then "field 4".
        const QString request = imageType == TImageType::itField
                                    ? QStringLiteral("field %1").arg(static_cast<int>(Field->FieldType))
                                    : QStringLiteral("image %1").arg(static_cast<int>(imageType));
        // Recorded before the callback and the failure check, so stopped and failed requests are
        // still counted.
        Requests << request;
        // The number is the request's position counted from 1, e.g. 3 for the third request. A
        // callback that stops the job therefore sees the request already recorded.
        if (BeforeRequest)
            BeforeRequest(static_cast<int>(Requests.size()));
        // A failing request returns false before any image is saved, so no file is written for it.
        if (Failing.contains(request))
            return false;
        // Only the model and field images take their size from settings; every other type, such as
        // the formula image, is 400 by 100.
        int32_t width = 400, height = 100; // the formula picture
        if (imageType == TImageType::itModel)
            Model->GetImageSize(width, height);
        else if (imageType == TImageType::itField)
            Field->GetImageSize(width, height);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The format is forced to PNG whatever the file name's extension. The path is the plain
        // concatenation of folder and name, so the folder needs its trailing separator.
        return image.save(Folder + FileName, "PNG");
    }

    // Created once per fake, and const, so the generator and the test see the same settings
    // objects.
    const TRef<TPictureSettings> Model = MakeCounted<TPictureSettings>();
    const TRef<TPictureSettings> Field = MakeCounted<TPictureSettings>();
    const TRef<TPictureSettings> Section = MakeCounted<TPictureSettings>();
    const TRef<TPictureSettings> Diagrams = MakeCounted<TPictureSettings>();
    const TRef<TPictureSettings> Borehole = MakeCounted<TPictureSettings>();
    QString Folder;
    QString FileName = QStringLiteral("Image.bmp");
    QStringList Requests;                   // "image <type>" or "field <field type>"
    QStringList Failing;                    // requests answered false without a file
    std::function<void(int)> BeforeRequest; // called with the request's number from 1
};

} // namespace ReportDoubles
