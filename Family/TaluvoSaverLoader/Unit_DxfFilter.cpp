#include "Family/TaluvoSaverLoader/Unit_DxfFilter.h"

#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/TaluvoSaverLoader/Unit_DxfGeometry.h"
#include "Family/TaluvoSaverLoader/Unit_DxfGroups.h"
#include "Family/TaluvoSaverLoader/Unit_DxfHatch.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace {

using namespace DxfGroups;
using DxfGeometry::TOcs;
using DxfGeometry::TVector;

// Counts of entities left out stop here (arrays of arrays multiply).
constexpr int64_t MaxOmittedCount = int64_t{1} << 50;
// Longer values are cut (dxflib reads lines of at most 1024 bytes).
constexpr size_t MaxValueLength = 1000;

[[noreturn]] void Refuse(const QString& what) { throw EProjectFileError(what); }

QString BlockName(const std::string& name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

// ================================================================ group pairs

// The lines of the file one by one; "\r\n", "\n" and "\r" each end a line.
class TLineReader
{
public:
    explicit TLineReader(const QByteArray& bytes) : FText(bytes.constData(), static_cast<size_t>(bytes.size())) {}

    bool Next(std::string_view& line)
    {
        if (FAt >= FText.size())
            return false;
        size_t end = FAt;
        while (end < FText.size() && FText[end] != '\n' && FText[end] != '\r')
            ++end;
        line = FText.substr(FAt, end - FAt);
        FAt = end < FText.size() && FText[end] == '\r' && end + 1 < FText.size() && FText[end + 1] == '\n' ? end + 2
                                                                                                           : end + 1;
        ++FCount;
        return true;
    }
    size_t Count() const { return FCount; }

private:
    std::string_view FText;
    size_t FAt = 0;
    size_t FCount = 0;
};

[[noreturn]] void NotADrawing(size_t line)
{
    Refuse(QStringLiteral("файл не является чертежом DXF или повреждён (строка %1)").arg(line));
}

std::vector<TDxfGroup> ReadGroups(const QByteArray& bytes)
{
    if (bytes.startsWith("AutoCAD Binary DXF"))
        Refuse(QStringLiteral("двоичные чертежи DXF не поддерживаются, сохраните чертёж как текстовый DXF"));
    TLineReader reader(bytes);
    std::vector<TDxfGroup> groups;
    // A group takes some ten bytes or more: one growth at most.
    groups.reserve(static_cast<size_t>(bytes.size()) / 10 + 16);
    std::string_view codeLine, valueLine;
    while (reader.Next(codeLine)) {
        if (!reader.Next(valueLine))
            NotADrawing(reader.Count());
        const std::string_view codeText = Trimmed(codeLine);
        TDxfGroup group;
        const auto result = std::from_chars(codeText.data(), codeText.data() + codeText.size(), group.Code);
        if (codeText.empty() || result.ec != std::errc() || result.ptr != codeText.data() + codeText.size() ||
            group.Code < 0 || group.Code > 1071)
            NotADrawing(reader.Count() - 1);
        group.Value = valueLine;
        groups.push_back(group);
    }
    if (groups.empty())
        NotADrawing(0);
    return groups;
}

// ================================================================ values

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
        group.Value = text;
    return ok;
}

// Cuts a text value to the length dxflib reads, not inside a UTF-8 sequence.
void CutText(std::string_view& value)
{
    if (value.size() <= MaxValueLength)
        return;
    size_t length = MaxValueLength;
    while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
        --length;
    value = value.substr(0, length);
}

// Values of checked groups (CleanNumber has run).
// Kinds read into the plan as they are.
bool IsPlainKind(const std::string& type)
{
    static const char* const Types[] = {"LINE",  "LWPOLYLINE", "POLYLINE", "CIRCLE", "ARC",   "POINT", "TEXT",
                                        "MTEXT", "ELLIPSE",    "SPLINE",   "INSERT", "SOLID", "TRACE"};
    return std::any_of(std::begin(Types), std::end(Types), [&](const char* t) { return type == t; });
}

// Kinds that belong to no plan: parts of other entities, definitions and
// the views of the paper space.
bool IsSilentKind(const std::string& type)
{
    static const char* const Types[] = {"VERTEX", "SEQEND", "ATTRIB", "ATTDEF", "VIEWPORT", "BLOCK", "ENDBLK"};
    return std::any_of(std::begin(Types), std::end(Types), [&](const char* t) { return type == t; });
}

// ================================================================ blocks

// What one space (the model space or a block) holds of interest to the
// check of block references.
struct TSpace
{
    struct TReference
    {
        std::string Block; // its key
        int64_t Copies = 1;
    };
    std::vector<TReference> References;
    int64_t Entities = 0;
    // The lines and chords its entities are drawn with, at most.
    int64_t Lines = 0;
    std::map<std::string, int64_t> Omitted;
};

// The most chords an arc, circle, ellipse or bulged polyline segment is
// drawn with, and a spline's knot span.
constexpr int64_t ArcChords = 36;
constexpr int64_t SplineSpanChords = 256;

// sum + count * copies, held at cap (no overflow on nested arrays).
int64_t Grown(int64_t sum, int64_t count, int64_t copies, int64_t cap)
{
    if (count > 0 && copies > (cap - sum) / count)
        return cap;
    return std::min(cap, sum + count * copies);
}

// Walks the references from the model space: refuses what cannot be
// placed and sums what placing gives.
class TBlockCheck
{
public:
    TBlockCheck(const std::map<std::string, TSpace>& blocks, const std::map<std::string, std::string>& names)
        : FBlocks(blocks), FNames(names)
    {
    }

    // The entities and the omitted kinds of a space with its blocks placed.
    const TSpace& Placed(const std::string& key, const TSpace& space, int depth)
    {
        if (const auto it = FDone.find(key); it != FDone.end())
            return it->second;
        if (depth > MaxBlockNesting)
            Refuse(QStringLiteral("блоки вложены друг в друга глубже %1 уровней").arg(MaxBlockNesting));
        if (!FOpen.insert(key).second) {
            const auto name = FNames.find(key);
            Refuse(QStringLiteral("блок «%1» содержит сам себя")
                       .arg(BlockName(name != FNames.end() ? name->second : key)));
        }
        TSpace total;
        total.Entities = space.Entities;
        total.Lines = space.Lines;
        total.Omitted = space.Omitted;
        for (const TSpace::TReference& reference : space.References) {
            const auto block = FBlocks.find(reference.Block);
            if (block == FBlocks.end())
                Refuse(QStringLiteral("вставлен блок «%1», которого нет в чертеже").arg(BlockName(reference.Block)));
            const TSpace& placed = Placed(reference.Block, block->second, depth + 1);
            total.Entities = Grown(total.Entities, placed.Entities, reference.Copies, MaxExpandedEntities + 1);
            if (total.Entities > MaxExpandedEntities)
                Refuse(QStringLiteral("с раскрытыми блоками в чертеже больше %1 объектов").arg(MaxExpandedEntities));
            total.Lines = Grown(total.Lines, placed.Lines, reference.Copies, MaxExpandedLines + 1);
            RefuseTooManyLines(total.Lines);
            for (const auto& [type, count] : placed.Omitted)
                total.Omitted[type] = Grown(total.Omitted[type], count, reference.Copies, MaxOmittedCount);
        }
        RefuseTooManyLines(total.Lines);
        FOpen.erase(key);
        return FDone[key] = std::move(total);
    }

private:
    static void RefuseTooManyLines(int64_t lines)
    {
        if (lines > MaxExpandedLines)
            Refuse(QStringLiteral("с раскрытыми блоками чертеж состоит больше чем из %1 отрезков и хорд дуг")
                       .arg(MaxExpandedLines));
    }

    const std::map<std::string, TSpace>& FBlocks;
    const std::map<std::string, std::string>& FNames;
    std::set<std::string> FOpen;
    std::map<std::string, TSpace> FDone;
};

// ================================================================ the filter

// The checked groups for dxflib, and what the header says of texts.
class TEntityFilter
{
public:
    explicit TEntityFilter(std::vector<TDxfGroup> groups) : FGroups(std::move(groups)) {}

    TDxfFiltered Run()
    {
        FindBlocks();
        FBlocksOut << "0\nSECTION\n2\nBLOCKS\n";
        FModelOut << "0\nSECTION\n2\nENTITIES\n";
        Walk();
        FBlocksOut << "0\nENDSEC\n";
        FModelOut << "0\nENDSEC\n0\nEOF\n";
        TDxfFiltered result;
        result.Text = std::move(FBlocksOut).str();
        result.Text += FModelOut.view();
        result.Version = FVersion;
        result.CodePage = FCodePage;
        result.TakenCount = FModel.Entities;
        TBlockCheck check(FBlocks, FNames);
        const TSpace placed = check.Placed(std::string(), FModel, 0);
        for (const std::string& type : FKinds)
            if (const auto it = placed.Omitted.find(type); it != placed.Omitted.end() && it->second > 0)
                result.Omitted.emplace_back(type, it->second);
        return result;
    }

private:
    // The names of the blocks defined, so that a dimension whose picture is
    // missing is told from one that has it, wherever the section lies.
    void FindBlocks()
    {
        for (size_t i = 0; i + 1 < FGroups.size(); ++i)
            if (FGroups[i].Code == 0 && Trimmed(FGroups[i].Value) == "BLOCK")
                for (size_t k = i + 1; k < FGroups.size() && FGroups[k].Code != 0; ++k)
                    if (FGroups[k].Code == 2) {
                        const std::string name(Trimmed(FGroups[k].Value));
                        FNames.emplace(BlockKey(name), name);
                        break;
                    }
    }

    void Walk()
    {
        std::string section;
        for (size_t i = 0; i < FGroups.size();) {
            const TDxfGroup& group = FGroups[i];
            const std::string_view mark = group.Code == 0 ? Trimmed(group.Value) : std::string_view();
            if (mark == "SECTION" && i + 1 < FGroups.size()) {
                section = Trimmed(FGroups[i + 1].Value);
                i += 2;
            } else if (mark == "ENDSEC") {
                EndSequence();
                EndBlock();
                section.clear();
                ++i;
            } else if (mark == "EOF") {
                break;
            } else if (section == "HEADER" && group.Code == 9 && i + 1 < FGroups.size()) {
                Variable(Trimmed(group.Value), FGroups[i + 1].Value);
                i += 2;
            } else if ((section == "ENTITIES" || section == "BLOCKS") && group.Code == 0) {
                FInBlocks = section == "BLOCKS";
                i = Entity(i);
            } else {
                ++i;
            }
        }
        EndSequence();
        EndBlock();
    }

    void Variable(std::string_view name, std::string_view value)
    {
        if (name == "$ACADVER")
            FVersion = Trimmed(value);
        else if (name == "$DWGCODEPAGE")
            FCodePage = Trimmed(value);
    }

    std::ostringstream& Out() { return FBlock ? FBlocksOut : FModelOut; }
    TSpace& Space() { return FBlock ? *FBlock : FModel; }

    void NoteKind(const std::string& type)
    {
        if (std::find(FKinds.begin(), FKinds.end(), type) == FKinds.end())
            FKinds.push_back(type);
    }

    // The entity that starts at first; returns where the next one starts.
    size_t Entity(size_t first)
    {
        size_t end = first + 1;
        while (end < FGroups.size() && FGroups[end].Code != 0)
            ++end;
        const std::string type(Trimmed(FGroups[first].Value));
        if (FInBlocks && (type == "BLOCK" || type == "ENDBLK")) {
            EndSequence();
            EndBlock();
            if (type == "BLOCK")
                BeginBlock(first, end);
            return end;
        }
        if (FInBlocks && !FBlock)
            return end;
        if (type == "VERTEX" || type == "ATTRIB" || type == "SEQEND") {
            SequenceItem(type, first, end);
            return end;
        }
        EndSequence();
        if (!Checked(first, end))
            return end;
        if (type == "DIMENSION")
            Dimension(first, end);
        else if (type == "HATCH")
            Hatch(first, end);
        else if (IsPlainKind(type))
            Plain(type, first, end);
        else if (!IsSilentKind(type)) {
            NoteKind(type);
            ++Space().Omitted[type];
        }
        return end;
    }

    // Vertices of a polyline and attributes of a block reference come after
    // it and end with SEQEND; elsewhere they are left out.
    void SequenceItem(const std::string& type, size_t first, size_t end)
    {
        if (FSequence == "POLYLINE" && type == "VERTEX" && Checked(first, end)) {
            AddLines(BulgeOf(first, end) != 0 ? ArcChords : 1);
            Emit(first, end);
        } else if (FSequence == "INSERT" && type == "ATTRIB" && Checked(first, end) && IsVisibleAttribute(first, end))
            Attribute(first, end);
        if (type == "SEQEND")
            EndSequence();
    }

    // An attribute on layer "0" is drawn on its reference's layer.
    void Attribute(size_t first, size_t end)
    {
        Out() << "0\nATTRIB\n";
        bool hasLayer = false;
        for (size_t i = first + 1; i < end; ++i) {
            const TDxfGroup& group = FGroups[i];
            const bool onLayerZero = group.Code == 8 && Trimmed(group.Value) == "0";
            hasLayer = hasLayer || group.Code == 8;
            Out() << group.Code << '\n' << (onLayerZero ? std::string_view(FSequenceLayer) : group.Value) << '\n';
        }
        if (!hasLayer)
            Out() << "8\n" << FSequenceLayer << '\n';
    }

    void EndSequence()
    {
        if (FSequence == "POLYLINE")
            Out() << "0\nSEQEND\n";
        FSequence.clear();
    }

    bool IsVisibleAttribute(size_t first, size_t end) const
    {
        for (size_t i = first + 1; i < end; ++i)
            if (FGroups[i].Code == 70 && (Integer(FGroups[i]) & 1))
                return false;
        return true;
    }

    void BeginBlock(size_t first, size_t end)
    {
        std::string name;
        double base[3] = {0, 0, 0};
        for (size_t i = first + 1; i < end; ++i) {
            TDxfGroup& group = FGroups[i];
            if (group.Code == 2)
                name = Trimmed(group.Value);
            else if ((group.Code == 10 || group.Code == 20 || group.Code == 30) &&
                     CleanNumber(group, TValueType::vtReal))
                base[group.Code / 10 - 1] = Real(group);
        }
        const std::string key = BlockKey(name);
        if (name.empty() || FBlocks.count(key))
            return;
        FBlock = &FBlocks[key];
        FBlocksOut << "0\nBLOCK\n2\n"
                   << name << "\n70\n0\n10\n"
                   << Number(base[0]) << "\n20\n"
                   << Number(base[1]) << "\n30\n"
                   << Number(base[2]) << '\n';
    }

    void EndBlock()
    {
        if (FBlock)
            FBlocksOut << "0\nENDBLK\n";
        FBlock = nullptr;
    }

    // Every numeric value is a finite number, and the entity lies in the
    // model space or a block (group 67 absent or 0).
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

    void Plain(const std::string& type, size_t first, size_t end)
    {
        ++Space().Entities;
        AddLines(LinesOf(type, first, end));
        if (type == "LWPOLYLINE")
            EmitCounted(first, end, {{90, 10}});
        else if (type == "SPLINE")
            EmitCounted(first, end, {{72, 40}, {73, 10}, {74, 11}});
        else if (type == "INSERT")
            Insert(first, end);
        else if (type == "MTEXT")
            MultiLineText(first, end);
        else
            Emit(first, end);
        if (type == "POLYLINE" || (type == "INSERT" && HasAttributes(first, end))) {
            FSequence = type;
            FSequenceLayer = LayerOf(first, end);
        }
    }

    // The rotation (group 50) of a multi-line text is in degrees, which
    // dxflib takes for radians: it goes to dxflib as the direction vector,
    // unless the text gives one (which then holds).
    void MultiLineText(size_t first, size_t end)
    {
        const auto begin = FGroups.begin() + static_cast<std::ptrdiff_t>(first) + 1;
        const auto stop = FGroups.begin() + static_cast<std::ptrdiff_t>(end);
        const bool hasDirection = std::any_of(begin, stop, [](const TDxfGroup& g) { return g.Code == 11; });
        Out() << "0\nMTEXT\n";
        for (size_t i = first + 1; i < end; ++i) {
            const TDxfGroup& group = FGroups[i];
            if (group.Code != 50)
                Out() << group.Code << '\n' << group.Value << '\n';
            else if (!hasDirection)
                Out() << "11\n"
                      << Number(std::cos(Real(group) * std::numbers::pi / 180)) << "\n21\n"
                      << Number(std::sin(Real(group) * std::numbers::pi / 180)) << "\n31\n0\n";
        }
    }

    std::string LayerOf(size_t first, size_t end) const
    {
        for (size_t i = first + 1; i < end; ++i)
            if (FGroups[i].Code == 8)
                return std::string(FGroups[i].Value);
        return "0";
    }

    bool HasAttributes(size_t first, size_t end) const
    {
        for (size_t i = first + 1; i < end; ++i)
            if (FGroups[i].Code == 66)
                return Integer(FGroups[i]) == 1;
        return false;
    }

    // The copies of a multiple insert are counted for the check of the
    // whole; a count below one is one.
    void Insert(size_t first, size_t end)
    {
        std::string name;
        int64_t columns = 1, rows = 1;
        Out() << "0\nINSERT\n";
        for (size_t i = first + 1; i < end; ++i) {
            const TDxfGroup& group = FGroups[i];
            if (group.Code == 70 || group.Code == 71) {
                (group.Code == 70 ? columns : rows) = std::max<int64_t>(1, Integer(group));
                continue;
            }
            if (group.Code == 2)
                name = Trimmed(group.Value);
            if (group.Code != 66)
                Out() << group.Code << '\n' << (group.Code == 2 ? Trimmed(group.Value) : group.Value) << '\n';
        }
        if (columns * rows > MaxInsertCopies)
            Refuse(QStringLiteral("блок «%1» вставлен массивом из %2 копий").arg(BlockName(name)).arg(columns * rows));
        Out() << "70\n" << columns << "\n71\n" << rows << '\n';
        Space().References.push_back({BlockKey(name), columns * rows});
        // Each copy is a placing, even of a block that draws nothing.
        Space().Entities += columns * rows - 1;
    }

    // A dimension is drawn from its picture block, placed at the
    // dimension's insertion point (origin when not given); one without a
    // picture is left out.
    void Dimension(size_t first, size_t end)
    {
        std::string name, layer = "0";
        double point[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
        for (size_t i = first + 1; i < end; ++i) {
            const TDxfGroup& group = FGroups[i];
            if (group.Code == 2)
                name = Trimmed(group.Value);
            else if (group.Code == 8)
                layer = std::string(group.Value);
            else if (group.Code == 12 || group.Code == 22 || group.Code == 32)
                point[group.Code / 10 - 1] = Real(group);
            else if (group.Code == 210 || group.Code == 220 || group.Code == 230)
                direction[(group.Code - 210) / 10] = Real(group);
        }
        if (name.empty() || !FNames.count(BlockKey(name))) {
            NoteKind("DIMENSION");
            ++Space().Omitted["DIMENSION"];
            return;
        }
        const TVector at = TOcs(direction).ToWorld(point[0], point[1], point[2]);
        ++Space().Entities;
        Out() << "0\nINSERT\n8\n"
              << layer << "\n2\n"
              << name << "\n10\n"
              << Number(at.X) << "\n20\n"
              << Number(at.Y) << "\n30\n"
              << Number(at.Z) << '\n';
        Space().References.push_back({BlockKey(name), 1});
    }

    void Hatch(size_t first, size_t end)
    {
        const int written = WriteHatchBoundary(FGroups, first, end, Out());
        Space().Entities += written;
        AddLines(ArcChords * written);
    }

    void AddLines(int64_t lines) { Space().Lines = Grown(Space().Lines, lines, 1, MaxExpandedLines + 1); }

    double BulgeOf(size_t first, size_t end) const
    {
        for (size_t i = first + 1; i < end; ++i)
            if (FGroups[i].Code == 42)
                return Real(FGroups[i]);
        return 0;
    }

    // The most lines an entity taken for the plan is drawn with.
    int64_t LinesOf(const std::string& type, size_t first, size_t end) const
    {
        if (type == "CIRCLE" || type == "ARC" || type == "ELLIPSE")
            return ArcChords;
        if (type == "SOLID" || type == "TRACE")
            return 4;
        int64_t vertices = 0, bulges = 0, knots = 0;
        for (size_t i = first + 1; i < end; ++i) {
            const TDxfGroup& group = FGroups[i];
            vertices += group.Code == 10;
            bulges += group.Code == 42 && Real(group) != 0;
            knots += group.Code == 40;
        }
        if (type == "LWPOLYLINE")
            return vertices + 1 + (ArcChords - 1) * bulges;
        if (type == "SPLINE")
            return SplineSpanChords * (std::max(knots, vertices) + 1);
        return 1;
    }

    void Emit(size_t first, size_t end)
    {
        Out() << "0\n" << Trimmed(FGroups[first].Value) << '\n';
        for (size_t i = first + 1; i < end; ++i)
            Out() << FGroups[i].Code << '\n' << FGroups[i].Value << '\n';
    }

    // The count groups are what the entity holds (dxflib sizes its stores by
    // them): each pair is a count's code and the code it counts.
    void EmitCounted(size_t first, size_t end, std::initializer_list<std::pair<int, int>> counts)
    {
        Out() << "0\n" << Trimmed(FGroups[first].Value) << '\n';
        const auto begin = FGroups.begin() + static_cast<std::ptrdiff_t>(first) + 1;
        const auto stop = FGroups.begin() + static_cast<std::ptrdiff_t>(end);
        for (const auto& [countCode, code] : counts)
            Out() << countCode << '\n'
                  << std::count_if(begin, stop, [code = code](const TDxfGroup& g) { return g.Code == code; }) << '\n';
        for (size_t i = first + 1; i < end; ++i) {
            const int code = FGroups[i].Code;
            if (std::none_of(counts.begin(), counts.end(), [code](const auto& c) { return c.first == code; }))
                Out() << code << '\n' << FGroups[i].Value << '\n';
        }
    }

    std::vector<TDxfGroup> FGroups;
    std::ostringstream FBlocksOut, FModelOut;
    std::string FVersion, FCodePage;
    // Block key to its name as written.
    std::map<std::string, std::string> FNames;
    std::map<std::string, TSpace> FBlocks;
    TSpace FModel;
    TSpace* FBlock = nullptr;
    bool FInBlocks = false;
    std::string FSequence;
    std::string FSequenceLayer;
    std::vector<std::string> FKinds;
};

} // namespace

std::string BlockKey(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

TDxfFiltered FilterDxf(const QByteArray& bytes) { return TEntityFilter(ReadGroups(bytes)).Run(); }
