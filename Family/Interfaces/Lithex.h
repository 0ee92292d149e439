// The soil-types catalogue of the product family (library Lithex, export
// CreateLithexLib): the soil types by name, the names offered to the user and
// the hatches that stand for the types on plans and sections.
//
// Each call of the export makes an independent catalogue object. The objects
// hold no mutable state and may be read from any thread.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Unit_SoilNames.h" // TSoilType

#include <QString>

#include <cstdint>

// Options of the name look-ups.
constexpr int32_t LithexExactName = 0;    // the catalogue name exactly as written
constexpr int32_t LithexTolerantName = 1; // case, blanks and 'ё' ignored; any name classified by its words

// Not queried: reached only through the export.
struct ILithexLib : virtual IInterface
{
    // The type of a soil named SoilName: stUnknown for a name the option
    // does not recognise.
    virtual TSoilType GetSoilType(const QString& soilName, int32_t option) = 0;
    // True when the option recognises the name: under the exact option one
    // of the catalogue's names, under the tolerant one any name GetSoilType
    // gives a type for.
    virtual bool IsSoilNameKnown(const QString& soilName, int32_t option) = 0;
    // The catalogue's names, one per line (lines separated by CR LF), in
    // catalogue order or sorted alphabetically; in lower case when asked.
    virtual QString GetSoilNamesText(bool isSorted, bool isLowerCase) = 0;

    // The hatch list: patterns by index (0 .. count - 1) with their names,
    // and the hatch that stands for each soil type.
    virtual int32_t GetHatchCount() = 0;
    virtual QString GetHatchName(int32_t index) = 0; // raises EArgumentOutOfRangeException
    virtual int32_t GetSoilTypeHatchIndex(TSoilType soilType) = 0;
};

using TCreateLithexLib = void (*)(ILithexLib** result);
