#include "Family/ProjectFile/Unit_ProjectXml.h"

#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectSchema.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <limits>
#include <numbers>

namespace ProjectFile {

namespace {

constexpr int64_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t IntMax = std::numeric_limits<int32_t>::max();

// ---------------------------------------------------------------- values

// The shortest text that reads back as the same double ("nan", "inf" too).
QString NumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The ASCII text of a value, or false when it is too long or not ASCII.
bool AsciiText(QStringView text, char (&buffer)[64], size_t& length)
{
    if (text.isEmpty() || text.size() >= static_cast<qsizetype>(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127)
            return false;
        buffer[i] = static_cast<char>(text[i].unicode());
    }
    length = static_cast<size_t>(text.size());
    return true;
}

template <class T> bool ParseNumber(QStringView text, T& value)
{
    char buffer[64];
    size_t length = 0;
    if (!AsciiText(text, buffer, length))
        return false;
    const auto result = std::from_chars(buffer, buffer + length, value);
    return result.ec == std::errc() && result.ptr == buffer + length;
}

// ---------------------------------------------------------------- writing

bool IsXmlCharacter(char16_t c)
{
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n' || c == u'\r';
}

// The text with every character that XML cannot hold (control characters,
// non-characters, unpaired surrogates) as U+FFFD.
QString XmlSafe(const QString& text)
{
    QString safe = text;
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const char16_t c = safe[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < safe.size() && QChar::isLowSurrogate(safe[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || !IsXmlCharacter(c))
            safe[i] = QChar::ReplacementCharacter;
    }
    return safe;
}

class TXmlOut
{
public:
    explicit TXmlOut(QByteArray* buffer) : FWriter(buffer)
    {
        FWriter.setAutoFormatting(true);
        FWriter.setAutoFormattingIndent(1);
    }

    QXmlStreamWriter& Writer() { return FWriter; }
    void Start(const char* name) { FWriter.writeStartElement(QLatin1String(name)); }
    void End() { FWriter.writeEndElement(); }

    void Double(const char* name, double value) { FWriter.writeAttribute(QLatin1String(name), NumberText(value)); }
    void Integer(const char* name, int64_t value)
    {
        FWriter.writeAttribute(QLatin1String(name), QString::number(value));
    }
    void Boolean(const char* name, bool value)
    {
        FWriter.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void String(const char* name, const QString& value) { FWriter.writeAttribute(QLatin1String(name), XmlSafe(value)); }
    // The ID and veto of a polygon stored in its owner's element, each
    // omitted at its default.
    void PolygonFlags(const TPolygonData& polygon)
    {
        if (polygon.ID != -1)
            Integer("polygonId", polygon.ID);
        if (!polygon.IsAllowSelfCrossing)
            Boolean("polygonAllowSelfCrossing", false);
    }

    void Value(const char* name, TValueKind kind, double value)
    {
        if (kind == TValueKind::vkDouble)
            Double(name, value);
        else if (kind == TValueKind::vkInteger)
            Integer(name, static_cast<int64_t>(value));
        else
            Boolean(name, value != 0);
    }
    template <class I> void Properties(TPropertyTable<I> table, const TValues& values)
    {
        for (size_t i = 0; i < table.size(); ++i)
            Value(table[i].Name, table[i].Kind, values.at(i));
    }

    void Identity(const TIdentity& identity)
    {
        if (identity.ID != -1)
            Integer("id", identity.ID);
        if (!identity.Name.isEmpty())
            String("name", identity.Name);
        if (!identity.IsEnabled)
            Boolean("enabled", false);
        if (!identity.IsVisible)
            Boolean("visible", false);
    }
    void StartList(const char* name, bool isVisible)
    {
        Start(name);
        if (!isVisible)
            Boolean("visible", false);
    }
    void Point(const char* element, const TPointData& point)
    {
        Start(element);
        Double("x", point.X);
        Double("y", point.Y);
        if (point.ID != -1)
            Integer("id", point.ID);
        End();
    }
    void Points(const char* element, const std::vector<TPointData>& points)
    {
        for (const TPointData& point : points)
            Point(element, point);
    }

private:
    QXmlStreamWriter FWriter;
};

void WriteSettings(TXmlOut& out, const TSettingsData& settings)
{
    out.Start("Settings");
    const auto table = SettingsTable();
    const char* group = nullptr;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!settings.Values.at(i))
            continue;
        if (!group || std::string_view(group) != table[i].Group) {
            if (group)
                out.End();
            group = table[i].Group;
            out.Start(group);
        }
        out.Value(table[i].Property.Name, table[i].Property.Kind, *settings.Values[i]);
    }
    if (group)
        out.End();
    if (settings.HasOneFields) {
        out.Start("OneFields");
        for (const auto& entry : settings.OneFields) {
            out.Start("OneField");
            const auto fields = OneFieldProperties();
            for (size_t i = 0; i < fields.size(); ++i)
                if (entry.at(i))
                    out.Value(fields[i].Name, fields[i].Kind, *entry[i]);
            out.End();
        }
        out.End();
    }
    out.End();
}

void WriteBorehole(TXmlOut& out, const TBoreholeData& borehole)
{
    out.Start("Borehole");
    out.Identity(borehole.Identity);
    out.Double("x", borehole.Mouth.X);
    out.Double("y", borehole.Mouth.Y);
    out.Double("z", borehole.Z);
    for (const TSoilLayerData& layer : borehole.SoilLayers) {
        out.Start("SoilLayer");
        out.Identity(layer.Identity);
        if (layer.SoilID != -1)
            out.Integer("soil", layer.SoilID);
        out.Double("Thickness", layer.Thickness);
        out.End();
    }
    for (const TWaterLayerData& layer : borehole.WaterLayers) {
        out.Start("WaterLayer");
        out.Identity(layer.Identity);
        out.Properties(WaterLayerProperties(), layer.Values);
        out.End();
    }
    out.End();
}

void WriteGeology(TXmlOut& out, const TModelData& model)
{
    out.StartList("Soils", model.Soils.IsVisible);
    for (const TSoilData& soil : model.Soils.Items) {
        out.Start("Soil");
        out.Identity(soil.Identity);
        if (!soil.IGE.isEmpty())
            out.String("IGE", soil.IGE);
        out.Properties(SoilProperties(), soil.Values);
        out.End();
    }
    out.End();
    out.StartList("Boreholes", model.Boreholes.IsVisible);
    for (const TBoreholeData& borehole : model.Boreholes.Items)
        WriteBorehole(out, borehole);
    out.End();
}

QString IndexText(const std::vector<int32_t>& indices)
{
    QStringList parts;
    for (int32_t index : indices)
        parts << QString::number(index);
    return parts.join(u' ');
}

void WritePlates(TXmlOut& out, const TListData<TPlateData>& plates)
{
    out.StartList("Plates", plates.IsVisible);
    for (const TPlateData& plate : plates.Items) {
        out.Start("Plate");
        out.Identity(plate.Identity);
        out.Properties(PlateProperties(), plate.Values);
        out.Points("Point", plate.Points);
        for (const TPlatePolygonData& polygon : plate.Polygons) {
            out.Start("Polygon");
            if (polygon.ID != -1)
                out.Integer("id", polygon.ID);
            out.String("points", IndexText(polygon.PointIndices));
            if (!polygon.IsAllowSelfCrossing)
                out.Boolean("allowSelfCrossing", false);
            out.End();
        }
        out.End();
    }
    out.End();
}

void WriteBoundaryConditions(TXmlOut& out, const std::vector<TBoundaryConditionData>& conditions)
{
    if (conditions.empty())
        return;
    out.Start("BoundaryConditions");
    for (const TBoundaryConditionData& condition : conditions) {
        out.Start("BoundaryCondition");
        out.Integer("point1", condition.PointIndex1);
        out.Integer("point2", condition.PointIndex2);
        out.Properties(BoundaryConditionProperties(), condition.Values);
        out.End();
    }
    out.End();
}

void WriteLinearLoadEnd(TXmlOut& out, const char* element, const TLinearLoadEndData& end)
{
    out.Start(element);
    out.Identity(end.Identity);
    out.Double("x", end.Point.X);
    out.Double("y", end.Point.Y);
    out.Double("Value", end.Value);
    out.End();
}

void WriteLoads(TXmlOut& out, const TModelData& model)
{
    out.StartList("Loads", model.LoadsVisible);
    out.StartList("PointLoads", model.PointLoads.IsVisible);
    for (const TPointLoadData& load : model.PointLoads.Items) {
        out.Start("PointLoad");
        out.Identity(load.Identity);
        out.Double("x", load.Position.X);
        out.Double("y", load.Position.Y);
        out.Properties(PointLoadProperties(), load.Values);
        out.End();
    }
    out.End();
    out.StartList("LinearLoads", model.LinearLoads.IsVisible);
    for (const TLinearLoadData& load : model.LinearLoads.Items) {
        out.Start("LinearLoad");
        out.Identity(load.Identity);
        WriteLinearLoadEnd(out, "Start", load.Start);
        WriteLinearLoadEnd(out, "End", load.End);
        out.End();
    }
    out.End();
    out.StartList("AreaLoads", model.AreaLoads.IsVisible);
    for (const TAreaLoadData& load : model.AreaLoads.Items) {
        out.Start("AreaLoad");
        out.Identity(load.Identity);
        out.PolygonFlags(load.Polygon);
        out.Double("Value", load.Value);
        out.Points("Point", load.Polygon.Points);
        out.End();
    }
    out.End();
    out.StartList("PlatePressures", model.PlatePressures.IsVisible);
    for (const TPlatePressureData& pressure : model.PlatePressures.Items) {
        out.Start("PlatePressure");
        out.Identity(pressure.Identity);
        out.Integer("plate", pressure.PlateID);
        out.Double("Value", pressure.Value);
        out.End();
    }
    out.End();
    out.End();
}

void WriteField(TXmlOut& out, const TJetFieldData& field)
{
    out.Start(field.IsRegular ? "RegularField" : "IrregularField");
    out.Identity(field.Identity);
    out.Properties(JetFieldProperties(), field.Values);
    if (field.IsRegular) {
        out.Properties(RegularFieldProperties(), field.RegularValues);
        out.Double("originX", field.Origin.X);
        out.Double("originY", field.Origin.Y);
        out.PolygonFlags(field.Contour);
        out.Points("Point", field.Contour.Points);
    } else {
        out.Points("Column", field.Columns);
    }
    for (const TJetSoilData& jetSoil : field.JetSoils) {
        out.Start("JetSoil");
        out.Integer("soil", jetSoil.SoilID);
        out.Properties(JetSoilProperties(), jetSoil.Values);
        out.End();
    }
    out.End();
}

void WriteFields(TXmlOut& out, const char* element, const TListData<TJetFieldData>& fields)
{
    out.StartList(element, fields.IsVisible);
    for (const TJetFieldData& field : fields.Items)
        WriteField(out, field);
    out.End();
}

void WriteGroup(TXmlOut& out, const TSubstrateGroupData& group)
{
    out.Start("Group");
    for (const auto& line : group.Lines) {
        out.Start("Line");
        out.Double("x1", line[0]);
        out.Double("y1", line[1]);
        out.Double("x2", line[2]);
        out.Double("y2", line[3]);
        out.End();
    }
    for (const auto& point : group.Points)
        out.Point("Point", {point[0], point[1], -1});
    for (const auto& circle : group.Circles) {
        out.Start("Circle");
        out.Double("x", circle[0]);
        out.Double("y", circle[1]);
        out.Double("r", circle[2]);
        out.End();
    }
    for (const TSubstrateText& text : group.Texts) {
        out.Start("Text");
        out.Double("x", text.X);
        out.Double("y", text.Y);
        out.Double("height", text.Height);
        out.Double("angle", text.Angle);
        out.Double("widthFactor", text.WidthFactor);
        out.String("text", text.Text);
        out.End();
    }
    out.End();
}

void WriteAux(TXmlOut& out, const TAuxData& aux)
{
    out.Start("AuxGeometry");
    out.StartList("Substrates", aux.Substrates.IsVisible);
    for (const TSubstrateData& substrate : aux.Substrates.Items) {
        out.Start("Substrate");
        out.Identity(substrate.Identity);
        out.Points("FramePoint", substrate.Frame);
        for (const TSubstrateGroupData& group : substrate.Groups)
            WriteGroup(out, group);
        out.End();
    }
    out.End();
    const TSectionLineData& line = aux.SectionLine;
    out.Start("SectionLine");
    out.Identity(line.Identity);
    out.Integer("index", line.Index);
    if (line.HasPoints) {
        out.Start("LinePoints");
        out.Points("Point", line.Points);
        out.End();
    }
    out.End();
    out.End();
}

// ---------------------------------------------------------------- reading

class TXmlIn
{
public:
    explicit TXmlIn(const QByteArray& text) : FReader(text) {}

    // Moves to the root element; a document type declaration is refused
    // (no entity of the document's own making is expanded).
    void ReadRoot(const char* name)
    {
        while (!FReader.atEnd()) {
            const QXmlStreamReader::TokenType token = FReader.readNext();
            if (token == QXmlStreamReader::DTD)
                Fail(QStringLiteral("объявление типа документа не допускается"));
            if (token == QXmlStreamReader::StartElement) {
                FAttributes = FReader.attributes();
                if (!Is(name))
                    Fail(QStringLiteral("это не описание проекта"));
                return;
            }
        }
        CheckError();
        Fail(QStringLiteral("описание проекта пусто"));
    }
    // Checks that nothing but comments and blanks follows the root.
    void ReadEnd()
    {
        while (!FReader.atEnd())
            FReader.readNext();
        CheckError();
    }

    // The next child of the current element; false at the current element's
    // end.
    bool Child()
    {
        if (FReader.readNextStartElement()) {
            FAttributes = FReader.attributes();
            return true;
        }
        CheckError();
        return false;
    }
    bool Is(const char* name) const { return FReader.name() == QLatin1String(name); }
    // An element without children.
    void Leaf()
    {
        if (Child())
            Unexpected();
    }
    [[noreturn]] void Fail(const QString& what) const
    {
        throw EProjectFileError(QStringLiteral("строка %1: %2").arg(FReader.lineNumber()).arg(what));
    }
    [[noreturn]] void Unexpected() const
    {
        Fail(QStringLiteral("недопустимый элемент %1").arg(FReader.name().toString()));
    }
    void CheckError() const
    {
        if (FReader.hasError())
            Fail(QStringLiteral("текст проекта повреждён (%1)").arg(FReader.errorString()));
    }

    bool Has(const char* name) const { return FAttributes.hasAttribute(QLatin1String(name)); }
    QStringView Attribute(const char* name) const
    {
        if (!Has(name))
            Fail(QStringLiteral("у элемента %1 нет атрибута %2").arg(FReader.name().toString(), QLatin1String(name)));
        return FAttributes.value(QLatin1String(name));
    }
    [[noreturn]] void BadValue(const char* name) const
    {
        Fail(QStringLiteral("неверное значение «%1» атрибута %2 элемента %3")
                 .arg(FAttributes.value(QLatin1String(name)).left(40).toString(), QLatin1String(name),
                      FReader.name().toString()));
    }

    double Double(const char* name)
    {
        double value = 0;
        if (!ParseNumber(Attribute(name), value))
            BadValue(name);
        return value;
    }
    int32_t Integer(const char* name, int64_t min = IntMin, int64_t max = IntMax)
    {
        int64_t value = 0;
        if (!ParseNumber(Attribute(name), value) || value < min || value > max)
            BadValue(name);
        return static_cast<int32_t>(value);
    }
    bool Boolean(const char* name)
    {
        const QStringView text = Attribute(name);
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            BadValue(name);
        return text == QLatin1String("true");
    }
    double Value(const char* name, TValueKind kind, int64_t min, int64_t max)
    {
        if (kind == TValueKind::vkDouble)
            return Double(name);
        if (kind == TValueKind::vkInteger)
            return Integer(name, min, max);
        return Boolean(name) ? 1 : 0;
    }
    template <class I> TValues Properties(TPropertyTable<I> table)
    {
        TValues values;
        for (const TProperty<I>& property : table)
            values.push_back(Value(property.Name, property.Kind, property.Min, property.Max));
        return values;
    }
    QString OptionalString(const char* name) { return Has(name) ? Attribute(name).toString() : QString(); }
    bool OptionalBoolean(const char* name, bool value) { return Has(name) ? Boolean(name) : value; }
    int32_t OptionalID(const char* name) { return Has(name) ? Integer(name, 1) : -1; }

    TIdentity Identity()
    {
        return {OptionalID("id"), OptionalString("name"), OptionalBoolean("enabled", true),
                OptionalBoolean("visible", true)};
    }
    bool ListVisible() { return OptionalBoolean("visible", true); }
    TPointData Point()
    {
        TPointData point{Double("x"), Double("y"), OptionalID("id")};
        Leaf();
        return point;
    }

private:
    QXmlStreamReader FReader;
    QXmlStreamAttributes FAttributes;
};

// A list element whose children are all items of one element name.
template <class T, class ReadItem> TListData<T> ReadList(TXmlIn& in, const char* itemName, ReadItem readItem)
{
    TListData<T> list;
    list.IsVisible = in.ListVisible();
    while (in.Child()) {
        if (!in.Is(itemName))
            in.Unexpected();
        list.Items.push_back(readItem());
    }
    return list;
}

class TProjectReader
{
public:
    explicit TProjectReader(const QByteArray& text) : FIn(text) {}

    TProjectData Read()
    {
        FIn.ReadRoot("TaluvoProject");
        FData.Version = FIn.Integer("version", 0);
        if (FData.Version < FirstSchemaVersion || FData.Version > CurrentSchemaVersion)
            throw EProjectFileError(QStringLiteral("неизвестная версия формата %1 (читаются версии %2–%3)")
                                        .arg(FData.Version)
                                        .arg(FirstSchemaVersion)
                                        .arg(CurrentSchemaVersion));
        FData.Settings.Values.resize(SettingsTable().size());
        bool seen[3] = {false, false, false};
        while (FIn.Child()) {
            if (FIn.Is("Settings")) {
                Once(seen[0]);
                ReadSettings();
            } else if (FIn.Is("Model")) {
                Once(seen[1]);
                ReadModel();
            } else if (FIn.Is("AuxGeometry") && FData.Version >= 2) {
                Once(seen[2]);
                ReadAux();
            } else {
                FIn.Unexpected();
            }
        }
        FIn.ReadEnd();
        return std::move(FData);
    }

private:
    void Once(bool& seen)
    {
        if (seen)
            FIn.Unexpected();
        seen = true;
    }

    // ------------------------------------------------------------ settings

    void ReadSettings()
    {
        while (FIn.Child()) {
            if (FIn.Is("OneFields"))
                ReadOneFields();
            else
                ReadSettingsGroup();
        }
    }
    void ReadSettingsGroup()
    {
        const auto table = SettingsTable();
        bool known = false;
        for (size_t i = 0; i < table.size(); ++i) {
            if (!FIn.Is(table[i].Group))
                continue;
            known = true;
            const TProperty<ISettings>& property = table[i].Property;
            if (FIn.Has(property.Name))
                FData.Settings.Values[i] = FIn.Value(property.Name, property.Kind, property.Min, property.Max);
        }
        if (!known)
            FIn.Unexpected();
        FIn.Leaf();
    }
    void ReadOneFields()
    {
        FData.Settings.HasOneFields = true;
        while (FIn.Child()) {
            if (!FIn.Is("OneField") || FData.Settings.OneFields.size() >= MaxOneFieldCount)
                FIn.Unexpected();
            std::vector<std::optional<double>> entry;
            for (const auto& property : OneFieldProperties())
                entry.push_back(FIn.Has(property.Name)
                                    ? std::optional(FIn.Value(property.Name, property.Kind, property.Min, property.Max))
                                    : std::nullopt);
            FData.Settings.OneFields.push_back(std::move(entry));
            FIn.Leaf();
        }
    }

    // ------------------------------------------------------------ model

    void ReadModel()
    {
        TModelData& model = FData.Model;
        while (FIn.Child()) {
            if (FIn.Is("Soils"))
                model.Soils = ReadList<TSoilData>(FIn, "Soil", [&] { return ReadSoil(); });
            else if (FIn.Is("Boreholes"))
                model.Boreholes = ReadList<TBoreholeData>(FIn, "Borehole", [&] { return ReadBorehole(); });
            else if (FIn.Is("Plates"))
                model.Plates = ReadList<TPlateData>(FIn, "Plate", [&] { return ReadPlate(); });
            else if (FIn.Is("Loads"))
                ReadLoads();
            else if (FIn.Is("JetFields"))
                model.JetFields = ReadFields();
            else if (FIn.Is("PileFields"))
                model.PileFields = ReadFields();
            else if (FIn.Is("BoundaryConditions") && FData.Version >= 2)
                model.BoundaryConditions = ReadBoundaryConditions();
            else
                FIn.Unexpected();
        }
    }

    TSoilData ReadSoil()
    {
        TSoilData soil{FIn.Identity(), FIn.OptionalString("IGE"), FIn.Properties(SoilProperties())};
        // Version 1 kept the friction angle in degrees.
        if (FData.Version == 1)
            soil.Values.at(static_cast<size_t>(SoilPhiIndex())) *= std::numbers::pi / 180;
        FIn.Leaf();
        return soil;
    }

    std::vector<TBoundaryConditionData> ReadBoundaryConditions()
    {
        std::vector<TBoundaryConditionData> conditions;
        while (FIn.Child()) {
            if (!FIn.Is("BoundaryCondition"))
                FIn.Unexpected();
            conditions.push_back(
                {FIn.Integer("point1", 0), FIn.Integer("point2", 0), FIn.Properties(BoundaryConditionProperties())});
            FIn.Leaf();
        }
        return conditions;
    }

    TBoreholeData ReadBorehole()
    {
        TBoreholeData borehole;
        borehole.Identity = FIn.Identity();
        borehole.Mouth = {FIn.Double("x"), FIn.Double("y"), -1};
        borehole.Z = FIn.Double("z");
        while (FIn.Child()) {
            if (FIn.Is("SoilLayer")) {
                borehole.SoilLayers.push_back(
                    {FIn.Identity(), FIn.Has("soil") ? FIn.Integer("soil", 1) : -1, FIn.Double("Thickness")});
                FIn.Leaf();
            } else if (FIn.Is("WaterLayer")) {
                borehole.WaterLayers.push_back({FIn.Identity(), FIn.Properties(WaterLayerProperties())});
                FIn.Leaf();
            } else {
                FIn.Unexpected();
            }
        }
        return borehole;
    }

    TPlateData ReadPlate()
    {
        TPlateData plate{FIn.Identity(), FIn.Properties(PlateProperties()), {}, {}};
        while (FIn.Child()) {
            if (FIn.Is("Point"))
                plate.Points.push_back(FIn.Point());
            else if (FIn.Is("Polygon"))
                plate.Polygons.push_back(ReadPlatePolygon(plate.Points.size()));
            else
                FIn.Unexpected();
        }
        return plate;
    }

    // A polygon's permission to cross itself came with version 2; a file of
    // version 1 loads with the default.
    bool AllowSelfCrossing(const char* name) { return FData.Version < 2 || FIn.OptionalBoolean(name, true); }

    // The indices refer to the points given before the polygon.
    TPlatePolygonData ReadPlatePolygon(size_t pointCount)
    {
        TPlatePolygonData polygon{FIn.OptionalID("id"), {}, AllowSelfCrossing("allowSelfCrossing")};
        const QStringView text = FIn.Attribute("points");
        for (QStringView part : text.split(u' ', Qt::SkipEmptyParts)) {
            int32_t index = -1;
            if (!ParseNumber(part, index) || index < 0 || static_cast<size_t>(index) >= pointCount)
                FIn.BadValue("points");
            polygon.PointIndices.push_back(index);
        }
        FIn.Leaf();
        return polygon;
    }

    void ReadLoads()
    {
        TModelData& model = FData.Model;
        model.LoadsVisible = FIn.ListVisible();
        while (FIn.Child()) {
            if (FIn.Is("PointLoads"))
                model.PointLoads = ReadList<TPointLoadData>(FIn, "PointLoad", [&] { return ReadPointLoad(); });
            else if (FIn.Is("LinearLoads"))
                model.LinearLoads = ReadList<TLinearLoadData>(FIn, "LinearLoad", [&] { return ReadLinearLoad(); });
            else if (FIn.Is("AreaLoads"))
                model.AreaLoads = ReadList<TAreaLoadData>(FIn, "AreaLoad", [&] { return ReadAreaLoad(); });
            else if (FIn.Is("PlatePressures"))
                model.PlatePressures =
                    ReadList<TPlatePressureData>(FIn, "PlatePressure", [&] { return ReadPlatePressure(); });
            else
                FIn.Unexpected();
        }
    }

    TPointLoadData ReadPointLoad()
    {
        TPointLoadData load{
            FIn.Identity(), {FIn.Double("x"), FIn.Double("y"), -1}, FIn.Properties(PointLoadProperties())};
        FIn.Leaf();
        return load;
    }

    TLinearLoadEndData ReadLinearLoadEnd()
    {
        TLinearLoadEndData end{FIn.Identity(), {FIn.Double("x"), FIn.Double("y"), -1}, FIn.Double("Value")};
        FIn.Leaf();
        return end;
    }

    TLinearLoadData ReadLinearLoad()
    {
        TLinearLoadData load{FIn.Identity(), {}, {}};
        bool seen[2] = {false, false};
        while (FIn.Child()) {
            if (FIn.Is("Start")) {
                Once(seen[0]);
                load.Start = ReadLinearLoadEnd();
            } else if (FIn.Is("End")) {
                Once(seen[1]);
                load.End = ReadLinearLoadEnd();
            } else {
                FIn.Unexpected();
            }
        }
        if (!seen[0] || !seen[1])
            FIn.Fail(QStringLiteral("у полосовой нагрузки нет начала или конца"));
        return load;
    }

    TAreaLoadData ReadAreaLoad()
    {
        TAreaLoadData load{FIn.Identity(),
                           {FIn.OptionalID("polygonId"), {}, AllowSelfCrossing("polygonAllowSelfCrossing")},
                           FIn.Double("Value")};
        while (FIn.Child()) {
            if (!FIn.Is("Point"))
                FIn.Unexpected();
            load.Polygon.Points.push_back(FIn.Point());
        }
        return load;
    }

    TPlatePressureData ReadPlatePressure()
    {
        TPlatePressureData pressure{FIn.Identity(), FIn.Integer("plate", 1), FIn.Double("Value")};
        FIn.Leaf();
        return pressure;
    }

    TListData<TJetFieldData> ReadFields()
    {
        TListData<TJetFieldData> list;
        list.IsVisible = FIn.ListVisible();
        while (FIn.Child()) {
            if (!FIn.Is("RegularField") && !FIn.Is("IrregularField"))
                FIn.Unexpected();
            list.Items.push_back(ReadField(FIn.Is("RegularField")));
        }
        return list;
    }

    TJetFieldData ReadField(bool isRegular)
    {
        TJetFieldData field;
        field.Identity = FIn.Identity();
        field.IsRegular = isRegular;
        field.Values = FIn.Properties(JetFieldProperties());
        if (isRegular) {
            field.RegularValues = FIn.Properties(RegularFieldProperties());
            field.Origin = {FIn.Double("originX"), FIn.Double("originY"), -1};
            field.Contour.ID = FIn.OptionalID("polygonId");
            field.Contour.IsAllowSelfCrossing = AllowSelfCrossing("polygonAllowSelfCrossing");
        }
        while (FIn.Child()) {
            if (FIn.Is("JetSoil"))
                field.JetSoils.push_back(ReadJetSoil());
            else if (isRegular && FIn.Is("Point"))
                field.Contour.Points.push_back(FIn.Point());
            else if (!isRegular && FIn.Is("Column"))
                field.Columns.push_back(FIn.Point());
            else
                FIn.Unexpected();
        }
        return field;
    }

    TJetSoilData ReadJetSoil()
    {
        TJetSoilData jetSoil{FIn.Integer("soil", 1), FIn.Properties(JetSoilProperties())};
        FIn.Leaf();
        return jetSoil;
    }

    // ------------------------------------------------------------ auxiliary geometry

    void ReadAux()
    {
        bool seen[2] = {false, false};
        while (FIn.Child()) {
            if (FIn.Is("Substrates")) {
                Once(seen[0]);
                FData.Aux.Substrates = ReadList<TSubstrateData>(FIn, "Substrate", [&] { return ReadSubstrate(); });
            } else if (FIn.Is("SectionLine")) {
                Once(seen[1]);
                ReadSectionLine();
            } else {
                FIn.Unexpected();
            }
        }
    }

    TSubstrateData ReadSubstrate()
    {
        TSubstrateData substrate{FIn.Identity(), {}, {}};
        while (FIn.Child()) {
            if (FIn.Is("FramePoint"))
                substrate.Frame.push_back(FIn.Point());
            else if (FIn.Is("Group"))
                substrate.Groups.push_back(ReadGroup());
            else
                FIn.Unexpected();
        }
        return substrate;
    }

    TSubstrateGroupData ReadGroup()
    {
        TSubstrateGroupData group;
        while (FIn.Child()) {
            if (FIn.Is("Line")) {
                group.Lines.push_back({FIn.Double("x1"), FIn.Double("y1"), FIn.Double("x2"), FIn.Double("y2")});
                FIn.Leaf();
            } else if (FIn.Is("Point")) {
                const TPointData point = FIn.Point();
                group.Points.push_back({point.X, point.Y});
            } else if (FIn.Is("Circle")) {
                group.Circles.push_back({FIn.Double("x"), FIn.Double("y"), FIn.Double("r")});
                FIn.Leaf();
            } else if (FIn.Is("Text")) {
                group.Texts.push_back({FIn.Attribute("text").toString(), FIn.Double("x"), FIn.Double("y"),
                                       FIn.Double("height"), FIn.Double("angle"), FIn.Double("widthFactor")});
                FIn.Leaf();
            } else {
                FIn.Unexpected();
            }
        }
        return group;
    }

    void ReadSectionLine()
    {
        TSectionLineData& line = FData.Aux.SectionLine;
        line.Identity = FIn.Identity();
        line.Index = FIn.Integer("index");
        while (FIn.Child()) {
            if (!FIn.Is("LinePoints") || line.HasPoints)
                FIn.Unexpected();
            line.HasPoints = true;
            while (FIn.Child()) {
                if (!FIn.Is("Point"))
                    FIn.Unexpected();
                line.Points.push_back(FIn.Point());
            }
        }
    }

    TXmlIn FIn;
    TProjectData FData;
};

} // namespace

QByteArray WriteProjectXml(const TProjectData& data)
{
    QByteArray buffer;
    TXmlOut out(&buffer);
    out.Writer().writeStartDocument();
    out.Start("TaluvoProject");
    out.Integer("version", CurrentSchemaVersion);
    WriteSettings(out, data.Settings);
    out.Start("Model");
    WriteGeology(out, data.Model);
    WritePlates(out, data.Model.Plates);
    WriteLoads(out, data.Model);
    WriteFields(out, "JetFields", data.Model.JetFields);
    WriteFields(out, "PileFields", data.Model.PileFields);
    WriteBoundaryConditions(out, data.Model.BoundaryConditions);
    out.End();
    WriteAux(out, data.Aux);
    out.End();
    out.Writer().writeEndDocument();
    if (out.Writer().hasError())
        throw EProjectFileError(QStringLiteral("не удалось записать текст проекта"));
    return buffer;
}

TProjectData ReadProjectXml(const QByteArray& text) { return TProjectReader(text).Read(); }

} // namespace ProjectFile
