// One project format that one plug-in library offers to the open or the save
// dialog. Plain data; the project manager owns its list of items.
#pragma once

#include <QString>

#include <cstdint>

class TFormatItem
{
public:
    TFormatItem(QString caption, QString ext, int32_t pos, int32_t flag)
        : FCaption(std::move(caption)), FExt(std::move(ext)), FPos(pos), FFlag(flag)
    {
    }

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    // Without the dot.
    const QString& Ext() const { return FExt; }
    void SetExt(const QString& value) { FExt = value; }
    // The sort position among the formats of every library.
    int32_t Pos() const { return FPos; }
    void SetPos(int32_t value) { FPos = value; }
    // Bit 0 set: a load format; clear: a save format. Bit 1 set: in neither
    // dialog.
    int32_t Flag() const { return FFlag; }
    void SetFlag(int32_t value) { FFlag = value; }
    // The full path of the plug-in library.
    const QString& LibName() const { return FLibName; }
    void SetLibName(const QString& value) { FLibName = value; }
    // The format's index within its library.
    int32_t FormatIndex() const { return FFormatIndex; }
    void SetFormatIndex(int32_t value) { FFormatIndex = value; }
    // The 1-based position in its dialog's filter; -1 when in no dialog.
    int32_t FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int32_t value) { FFilterIndex = value; }

private:
    QString FCaption;
    QString FExt;
    int32_t FPos = 0;
    int32_t FFlag = 0;
    QString FLibName;
    int32_t FFormatIndex = 0;
    int32_t FFilterIndex = -1;
};
