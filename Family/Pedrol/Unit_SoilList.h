// TSoilList: the soils the book exchanges with the program. The program fills
// it before the book is shown and reads it back afterwards; the dialog edits
// a copy and replaces the records only when the user confirms.
//
// Main thread only; owned by the book through a counted reference.
#pragma once

#include "Family/Interfaces/SoilReferenceBook.h"

#include <vector>

class TSoilList final : public TInterfacedObject, public ISoilList
{
    TALUVO_INTERFACES(TSoilList, ISoilList)
public:
    int32_t GetCount() override;
    // Index = count appends; an index outside 0 .. count raises
    // EArgumentOutOfRangeException.
    void SetSoil(int32_t index, const TSoilRecord& soil) override;
    // An index outside 0 .. count - 1 raises EArgumentOutOfRangeException.
    TSoilRecord GetSoil(int32_t index) override;

    const std::vector<TSoilRecord>& GetSoils() const { return FSoils; }
    void ReplaceSoils(std::vector<TSoilRecord> soils) { FSoils = std::move(soils); }

private:
    std::vector<TSoilRecord> FSoils;
};
