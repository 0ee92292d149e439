// The check of a DXF drawing before dxflib reads it.
//
// The file is read as group pairs: a file that is not a text DXF drawing or
// breaks off is refused. Of the model space and the block definitions only
// the entities the import takes reach dxflib, each with values that are
// finite numbers where numbers belong and with counts that agree with its
// content; an entity with a damaged value is left out. A dimension becomes
// a reference to its picture block, a hatch the plain entities of its
// boundary paths. Block references are checked as a whole: a reference to a
// block that is not defined, a block that contains itself, nesting deeper
// than MaxBlockNesting, an array of more than MaxInsertCopies copies, or a
// drawing that grows past MaxExpandedEntities entities or MaxExpandedLines
// lines once its blocks are placed is refused. The lines are counted before
// any is made, each entity by the most it is drawn with (a curve or a
// bulged polyline segment by its chords), so a small drawing cannot expand
// into more than the import can hold. The entities left out of the plan
// for their kind are counted by kind.
//
// Any thread; no shared state. Failures raise EProjectFileError.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int MaxBlockNesting = 64;
constexpr int64_t MaxInsertCopies = 1'000'000;
constexpr int64_t MaxExpandedEntities = 4'000'000;
constexpr int64_t MaxExpandedLines = 4'000'000;

struct TDxfFiltered
{
    // The drawing for dxflib: the blocks section, then the entities.
    std::string Text;
    // $ACADVER and $DWGCODEPAGE of the header, empty when not given.
    std::string Version;
    std::string CodePage;
    // Model-space entities taken, before the blocks are placed.
    int64_t TakenCount = 0;
    // The entities of the model space left out for their kind (blocks
    // placed), by kind in the order the kinds first appear in the file.
    std::vector<std::pair<std::string, int64_t>> Omitted;
};

TDxfFiltered FilterDxf(const QByteArray& bytes);

// The key by which a block is named: DXF block names ignore letter case.
std::string BlockKey(std::string name);
