#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/TaluvoSaverLoader/Unit_DxfText.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectModel.h"
#include "Family/ProjectFile/Unit_SafeFile.h"

#include "Common/Classes/NotifiableObjects.h"

#include <QFileInfo>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string_view>

namespace {

using ProjectFile::TSubstrateData;
using ProjectFile::TSubstrateGroupData;

constexpr int64_t MaxDxfSize = int64_t{512} << 20;
// Longer values are cut (dxflib reads lines of at most 1024 bytes).
constexpr size_t MaxValueLength = 1000;
// The largest angle one chord of an arc stands for.
constexpr double ChordAngle = std::numbers::pi / 18;

[[noreturn]] void Refuse(const QString& what) { throw EProjectFileError(what); }

// ================================================================ group pairs

struct TDxfGroup
{
    int Code = 0;
    std::string Value;
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The lines of the file; "\r\n", "\n" and "\r" each end a line.
std::vector<std::string_view> Lines(const QByteArray& bytes)
{
    std::vector<std::string_view> lines;
    const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

[[noreturn]] void NotADrawing(size_t line)
{
    Refuse(QStringLiteral("файл не является чертежом DXF или повреждён (строка %1)").arg(line));
}

std::vector<TDxfGroup> ReadGroups(const QByteArray& bytes)
{
    if (bytes.startsWith("AutoCAD Binary DXF"))
        Refuse(QStringLiteral("двоичные чертежи DXF не поддерживаются, сохраните чертёж как текстовый DXF"));
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.empty() || lines.size() % 2 != 0)
        NotADrawing(lines.size());
    std::vector<TDxfGroup> groups;
    groups.reserve(lines.size() / 2);
    for (size_t i = 0; i < lines.size(); i += 2) {
        const std::string_view codeText = Trimmed(lines[i]);
        TDxfGroup group;
        const auto result = std::from_chars(codeText.data(), codeText.data() + codeText.size(), group.Code);
        if (codeText.empty() || result.ec != std::errc() || result.ptr != codeText.data() + codeText.size() ||
            group.Code < 0 || group.Code > 1071)
            NotADrawing(i + 1);
        group.Value = std::string(lines[i + 1]);
        groups.push_back(std::move(group));
    }
    return groups;
}

// ================================================================ the entities taken

enum class TValueType : uint8_t
{
    vtText,
    vtReal,
    vtInteger
};

// The type of a group's value by its code (the DXF reference's ranges).
TValueType TypeOfCode(int code)
{
    const auto in = [code](int from, int to) { return code >= from && code <= to; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return TValueType::vtReal;
    if (in(60, 99) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1071))
        return TValueType::vtInteger;
    return TValueType::vtText;
}

// Makes a numeric value plain (no blanks) and checks it; false when it is
// not a finite number (or not an integer where one belongs).
bool CleanNumber(TDxfGroup& group, TValueType type)
{
    const std::string_view text = Trimmed(group.Value);
    const char* end = text.data() + text.size();
    bool ok = false;
    if (type == TValueType::vtReal) {
        double value = 0;
        const auto result = std::from_chars(text.data(), end, value);
        ok = result.ec == std::errc() && result.ptr == end && std::isfinite(value);
    } else {
        int64_t value = 0;
        const auto result = std::from_chars(text.data(), end, value);
        ok = result.ec == std::errc() && result.ptr == end && value >= INT32_MIN && value <= INT32_MAX;
    }
    if (ok)
        group.Value = std::string(text);
    return ok;
}

// Cuts a text value to the length dxflib reads, not inside a UTF-8 sequence.
void CutText(std::string& value)
{
    if (value.size() <= MaxValueLength)
        return;
    size_t length = MaxValueLength;
    while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
        --length;
    value.resize(length);
}

bool IsTaken(const std::string& type)
{
    static const char* const Types[] = {"LINE", "LWPOLYLINE", "POLYLINE", "CIRCLE", "ARC", "POINT", "TEXT", "MTEXT"};
    return std::any_of(std::begin(Types), std::end(Types), [&](const char* t) { return type == t; });
}

// The checked entity groups for dxflib, and what the header says of texts.
class TEntityFilter
{
public:
    explicit TEntityFilter(std::vector<TDxfGroup> groups) : FGroups(std::move(groups)) {}

    void Run()
    {
        FOut << "0\nSECTION\n2\nENTITIES\n";
        std::string section;
        for (size_t i = 0; i < FGroups.size();) {
            const TDxfGroup& group = FGroups[i];
            const std::string_view mark = group.Code == 0 ? Trimmed(group.Value) : std::string_view();
            if (mark == "SECTION" && i + 1 < FGroups.size()) {
                section = Trimmed(FGroups[i + 1].Value);
                i += 2;
            } else if (mark == "ENDSEC") {
                section.clear();
                ++i;
            } else if (mark == "EOF") {
                break;
            } else if (section == "HEADER" && group.Code == 9 && i + 1 < FGroups.size()) {
                Variable(Trimmed(group.Value), FGroups[i + 1].Value);
                i += 2;
            } else if (section == "ENTITIES" && group.Code == 0) {
                i = Entity(i);
            } else {
                ++i;
            }
        }
        if (FInPolyline)
            FOut << "0\nSEQEND\n";
        FOut << "0\nENDSEC\n0\nEOF\n";
    }

    std::string Text() const { return FOut.str(); }
    const std::string& Version() const { return FVersion; }
    const std::string& CodePage() const { return FCodePage; }
    int TakenCount() const { return FTaken; }

private:
    void Variable(std::string_view name, const std::string& value)
    {
        if (name == "$ACADVER")
            FVersion = Trimmed(value);
        else if (name == "$DWGCODEPAGE")
            FCodePage = Trimmed(value);
    }

    // The entity that starts at first; returns where the next one starts.
    size_t Entity(size_t first)
    {
        size_t end = first + 1;
        while (end < FGroups.size() && FGroups[end].Code != 0)
            ++end;
        const std::string type(Trimmed(FGroups[first].Value));
        if (type == "VERTEX" || type == "SEQEND") {
            if (FInPolyline && Checked(first, end))
                Emit(first, end);
            FInPolyline = FInPolyline && type == "VERTEX";
            return end;
        }
        if (FInPolyline)
            FOut << "0\nSEQEND\n";
        FInPolyline = false;
        if (!IsTaken(type) || !Checked(first, end))
            return end;
        ++FTaken;
        if (type == "LWPOLYLINE")
            EmitLightPolyline(first, end);
        else
            Emit(first, end);
        FInPolyline = type == "POLYLINE";
        return end;
    }

    // Every numeric value is a finite number, and the entity lies in the
    // model space (group 67 absent or 0).
    bool Checked(size_t first, size_t end)
    {
        for (size_t i = first + 1; i < end; ++i) {
            TDxfGroup& group = FGroups[i];
            const TValueType type = TypeOfCode(group.Code);
            if (type != TValueType::vtText && !CleanNumber(group, type))
                return false;
            if (type == TValueType::vtText)
                CutText(group.Value);
            if (group.Code == 67 && group.Value != "0")
                return false;
        }
        return true;
    }

    void Emit(size_t first, size_t end)
    {
        FOut << "0\n" << Trimmed(FGroups[first].Value) << '\n';
        for (size_t i = first + 1; i < end; ++i)
            FOut << FGroups[i].Code << '\n' << FGroups[i].Value << '\n';
    }

    // The vertex count (group 90) is what the vertices are: dxflib sizes its
    // vertex store by it.
    void EmitLightPolyline(size_t first, size_t end)
    {
        const auto count = std::count_if(FGroups.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                         FGroups.begin() + static_cast<std::ptrdiff_t>(end),
                                         [](const TDxfGroup& g) { return g.Code == 10; });
        FOut << "0\nLWPOLYLINE\n90\n" << count << '\n';
        for (size_t i = first + 1; i < end; ++i)
            if (FGroups[i].Code != 90)
                FOut << FGroups[i].Code << '\n' << FGroups[i].Value << '\n';
    }

    std::vector<TDxfGroup> FGroups;
    std::ostringstream FOut;
    std::string FVersion;
    std::string FCodePage;
    bool FInPolyline = false;
    int FTaken = 0;
};

// ================================================================ placing in plan

struct TVector
{
    double X = 0, Y = 0, Z = 0;
};

TVector Cross(const TVector& a, const TVector& b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

TVector Normalized(const TVector& v)
{
    const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    return length > 0 ? TVector{v.X / length, v.Y / length, v.Z / length} : TVector{0, 0, 1};
}

// An entity's object coordinate system (the DXF arbitrary-axis rule), from
// its extrusion direction; maps its coordinates to plan.
class TOcs
{
public:
    explicit TOcs(const double* direction)
    {
        FN = Normalized({direction[0], direction[1], direction[2]});
        const double limit = 1.0 / 64;
        const TVector axis = std::abs(FN.X) < limit && std::abs(FN.Y) < limit ? TVector{0, 1, 0} : TVector{0, 0, 1};
        FAx = Normalized(Cross(axis, FN));
        FAy = Normalized(Cross(FN, FAx));
    }
    std::array<double, 2> Map(double x, double y, double z) const
    {
        return {x * FAx.X + y * FAy.X + z * FN.X, x * FAx.Y + y * FAy.Y + z * FN.Y};
    }
    // The plan angle of a direction given by its angle in the system.
    double Angle(double angle) const
    {
        const double x = std::cos(angle), y = std::sin(angle);
        return std::atan2(x * FAx.Y + y * FAy.Y, x * FAx.X + y * FAy.X);
    }
    // Circles stay circles in plan.
    bool IsPlan() const { return std::abs(std::abs(FN.Z) - 1) < 1e-9; }

private:
    TVector FN, FAx, FAy;
};

int ChordCount(double sweep) { return std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / ChordAngle))); }

// The chords of an arc about (cx, cy) from angle a (rad) sweeping by sweep.
void AddArc(TSubstrateGroupData& group, const TOcs& ocs, double cx, double cy, double z, double radius, double a,
            double sweep)
{
    const int count = ChordCount(sweep);
    std::array<double, 2> previous = ocs.Map(cx + radius * std::cos(a), cy + radius * std::sin(a), z);
    for (int k = 1; k <= count; ++k) {
        const double t = a + sweep * k / count;
        const std::array<double, 2> next = ocs.Map(cx + radius * std::cos(t), cy + radius * std::sin(t), z);
        group.Lines.push_back({previous[0], previous[1], next[0], next[1]});
        previous = next;
    }
}

struct TVertex
{
    double X, Y, Bulge;
};

// A polyline segment; with a bulge (tan of a quarter of the arc's angle,
// positive counter-clockwise) an arc.
void AddSegment(TSubstrateGroupData& group, const TOcs& ocs, const TVertex& a, const TVertex& b, double z)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    if (std::abs(a.Bulge) < 1e-12 || chord == 0) {
        const auto p = ocs.Map(a.X, a.Y, z), q = ocs.Map(b.X, b.Y, z);
        group.Lines.push_back({p[0], p[1], q[0], q[1]});
        return;
    }
    const double bulge = a.Bulge;
    const double offset = chord * (1 - bulge * bulge) / (4 * bulge);
    const double cx = (a.X + b.X) / 2 - dy / chord * offset;
    const double cy = (a.Y + b.Y) / 2 + dx / chord * offset;
    const double radius = chord * (1 + bulge * bulge) / (4 * std::abs(bulge));
    AddArc(group, ocs, cx, cy, z, radius, std::atan2(a.Y - cy, a.X - cx), 4 * std::atan(bulge));
}

// ================================================================ dxflib's side

// Collects what dxflib reads into primitive groups, one per layer.
class TDxfCollector final : public DL_CreationAdapter
{
public:
    explicit TDxfCollector(TDxfTextDecoder& decoder) : FDecoder(decoder) {}

    void addLine(const DL_LineData& d) override
    {
        Flush();
        Group().Lines.push_back({d.x1, d.y1, d.x2, d.y2});
    }
    void addPoint(const DL_PointData& d) override
    {
        Flush();
        Group().Points.push_back({d.x, d.y});
    }
    void addCircle(const DL_CircleData& d) override
    {
        Flush();
        if (!(d.radius > 0))
            return;
        const TOcs ocs(getExtrusion()->getDirection());
        if (!ocs.IsPlan()) {
            AddArc(Group(), ocs, d.cx, d.cy, d.cz, d.radius, 0, 2 * std::numbers::pi);
            return;
        }
        const auto center = ocs.Map(d.cx, d.cy, d.cz);
        Group().Circles.push_back({center[0], center[1], d.radius});
    }
    // Arc angles come in degrees, counter-clockwise from the start.
    void addArc(const DL_ArcData& d) override
    {
        Flush();
        if (!(d.radius > 0))
            return;
        double sweep = std::fmod(d.angle2 - d.angle1, 360.0);
        if (sweep <= 0)
            sweep += 360;
        const double toRadians = std::numbers::pi / 180;
        AddArc(Group(), TOcs(getExtrusion()->getDirection()), d.cx, d.cy, d.cz, d.radius, d.angle1 * toRadians,
               sweep * toRadians);
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        Flush();
        // Meshes (16) and polyface meshes (64) are surfaces, not outlines.
        FInPolyline = (d.flags & (16 | 64)) == 0;
        FIsClosed = (d.flags & 1) != 0;
        FElevation = d.elevation;
        FLayer = getAttributes().getLayer();
        FPolylineOcs = std::make_unique<TOcs>(getExtrusion()->getDirection());
        FVertices.clear();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (FInPolyline)
            FVertices.push_back({d.x, d.y, std::isfinite(d.bulge) ? d.bulge : 0});
    }
    void endSequence() override { Flush(); }
    void addText(const DL_TextData& d) override
    {
        Flush();
        const QString text = PlainSingleLineText(FDecoder.Decode(d.text));
        if (text.trimmed().isEmpty())
            return;
        const TOcs ocs(getExtrusion()->getDirection());
        const auto position = ocs.Map(d.ipx, d.ipy, d.ipz);
        Group().Texts.push_back(
            {text, position[0], position[1], d.height, ocs.Angle(d.angle), d.xScaleFactor > 0 ? d.xScaleFactor : 1});
    }
    void addMTextChunk(const std::string& text) override { FChunks += text; }
    void addMText(const DL_MTextData& d) override
    {
        Flush();
        const QStringList lines = PlainMultiLineText(FDecoder.Decode(FChunks + d.text)).split(u'\n');
        FChunks.clear();
        const double angle = d.dirx != 0 || d.diry != 0 ? std::atan2(d.diry, d.dirx) : d.angle;
        const double spacing = 5.0 / 3 * d.height * (d.lineSpacingFactor > 0 ? d.lineSpacingFactor : 1);
        const auto count = static_cast<double>(lines.size());
        // The first baseline below the attachment point: rows of the
        // attachment are top (1-3), middle (4-6) and bottom (7-9).
        const int row = (std::clamp(d.attachmentPoint, 1, 9) - 1) / 3;
        const double first = row == 0   ? -d.height
                             : row == 1 ? (d.height + (count - 1) * spacing) / 2 - d.height
                                        : (count - 1) * spacing;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (lines[k].trimmed().isEmpty())
                continue;
            const double y = first - static_cast<double>(k) * spacing;
            Group().Texts.push_back(
                {lines[k], d.ipx - y * std::sin(angle), d.ipy + y * std::cos(angle), d.height, angle, 1});
        }
    }

    // The groups with something in them, layers in order of appearance.
    TSubstrateData Result(const QString& name)
    {
        Flush();
        TSubstrateData data;
        data.Identity.Name = name;
        for (TSubstrateGroupData& group : FGroups)
            if (!group.IsEmpty())
                data.Groups.push_back(std::move(group));
        return data;
    }

private:
    TSubstrateGroupData& GroupOf(const std::string& layer)
    {
        const auto [it, added] = FLayerIndex.try_emplace(layer, FGroups.size());
        if (added)
            FGroups.emplace_back();
        return FGroups[it->second];
    }
    TSubstrateGroupData& Group() { return GroupOf(getAttributes().getLayer()); }

    void Flush()
    {
        if (!FInPolyline)
            return;
        FInPolyline = false;
        TSubstrateGroupData& group = GroupOf(FLayer);
        for (size_t i = 0; i + 1 < FVertices.size(); ++i)
            AddSegment(group, *FPolylineOcs, FVertices[i], FVertices[i + 1], FElevation);
        if (FIsClosed && FVertices.size() > 2)
            AddSegment(group, *FPolylineOcs, FVertices.back(), FVertices.front(), FElevation);
        if (FVertices.size() == 1) {
            const auto p = FPolylineOcs->Map(FVertices[0].X, FVertices[0].Y, FElevation);
            group.Points.push_back({p[0], p[1]});
        }
    }

    TDxfTextDecoder& FDecoder;
    std::vector<TSubstrateGroupData> FGroups;
    std::map<std::string, size_t> FLayerIndex;
    bool FInPolyline = false;
    bool FIsClosed = false;
    double FElevation = 0;
    std::string FLayer;
    std::unique_ptr<TOcs> FPolylineOcs;
    std::vector<TVertex> FVertices;
    std::string FChunks;
};

} // namespace

TSubstrateData ReadDxf(const QByteArray& bytes, const QString& name)
{
    if (bytes.isEmpty())
        Refuse(QStringLiteral("файл пуст"));
    TEntityFilter filter(ReadGroups(bytes));
    filter.Run();
    TDxfTextDecoder decoder(filter.Version(), filter.CodePage());
    TDxfCollector collector(decoder);
    std::istringstream stream(filter.Text());
    DL_Dxf dxf;
    if (filter.TakenCount() > 0 && !dxf.in(stream, &collector))
        Refuse(QStringLiteral("чертёж не удаётся прочитать"));
    TSubstrateData data = collector.Result(name);
    if (data.Groups.empty())
        Refuse(QStringLiteral("в чертеже нет отрезков, полилиний, окружностей, дуг, точек или текстов"));
    return data;
}

void ImportDxfFile(ITaluvoProject& project, const QString& fileName)
{
    const TSubstrateData data = ReadDxf(ReadWholeFile(fileName, MaxDxfSize), QFileInfo(fileName).completeBaseName());
    TRef<IUndoManager> undo = project.GetUndoManager();
    undo->BeginGroup(QStringLiteral("Импорт DXF"));
    NotifiableDetail::TryFinally([&] { ProjectFile::BuildSubstrate(*project.GetAuxGeometry()->GetSubstrates(), data); },
                                 [&] { undo->EndGroup(); });
}
