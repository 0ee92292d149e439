// The pile and jet-grouting fields of the calculation scheme, by the
// method the model settings give each kind of field:
// - "Свайный фундамент (С УЧЕТОМ влияния грунта)": every column is a pile
//   at the nearest mesh node of the plate above it, a spring of its group
//   stiffness (PileFoundation.h) beside the soil's; its force loads the
//   soil at its tip level, spread over its share of the field's area.
// - "Свайный фундамент (БЕЗ УЧЕТА влияния грунта)": the same piles, and the
//   plates bear on them alone (no contact pressure on the soil; the tips
//   stand on ground that does not settle).
// - "Эффективный модуль": no springs; in the depths the columns cross, the
//   soil columns of the nodes inside the field's contour take the field's
//   effective modulus of each soil (IJetField::CalcEffectiveE) in its
//   place.
// - "Условный фундамент": not calculated; the scheme check names it.
// A pile of a pile field takes its field's record 0 (modulus, diameter or
// side); a jet column taken as a pile the record of the soil at its middle
// depth. Columns outside every plate are left out with a warning. The pile
// stiffness method: "Новые узлы" is the iterated group rule, "Упрощенный"
// the rule of equal forces, with its minimum and mean variants;
// "Итерации" is not defined here and is refused by name.
//
// Read on the main thread with the rest of the scheme.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Calculation/PileFoundation.h"

#include <QStringList>

#include <cstdint>
#include <limits>
#include <vector>

struct TCalcScheme;
struct TSchemeMessages;

// A pile, or a jet-grouting column taken as a pile.
struct TCalcPile
{
    bool IsJet = false;
    int32_t Field = -1; // in the model's pile (or jet) field list
    int32_t Index = 0;  // among the field's columns
    size_t Plate = 0;   // the scheme plate above it
    size_t Node = 0;    // its node in TCalcScheme::Nodes
    TaluvoCalc::TPoint2 Position;
    double D = 0;                                          // diameter (round), m
    double Side = std::numeric_limits<double>::quiet_NaN(); // side (square), m
    double Length = 0;                                     // embedded length, m
    double EA = 0;                                         // N
    double SectionArea = 0;                                // m²
};

// The plan zone of a field and what its node results read.
struct TCalcFieldZone
{
    bool IsJet = false;
    bool IsEffectiveModulus = false; // else its columns are piles
    int32_t Field = -1;
    std::vector<TaluvoCalc::TPoint2> Contour;
    double TopLevel = 0, BottomLevel = 0;
    std::vector<TaluvoCalc::TPoint2> Columns;
    // Effective modulus, per soil of the project (NaN for soils the field
    // does not cross): the columns' modulus, the soil's, the effective one.
    std::vector<double> EColumn, ESoil, EEffective;

    bool Contains(double x, double y) const;
};

struct TPileScheme
{
    std::vector<TCalcPile> Piles;
    std::vector<TaluvoCalc::TGroupPile> Group; // per pile
    std::vector<double> TipLevel, TipArea;     // per pile
    TaluvoCalc::TPileStiffnessRule Rule = TaluvoCalc::TPileStiffnessRule::psrIterated;
    bool IsSoilBearing = true;
    std::vector<TCalcFieldZone> Zones;
    // For each soil of the scheme's table after the project's own: the
    // project soil it reinforces.
    std::vector<int32_t> ReinforcedFrom;
};

// The methods of the model's fields this calculation cannot take, named
// (checked with the model, before anything is read).
void CheckFieldMethods(IModel* model, ISettings* settings, QStringList& errors);

// Reads the fields into the scheme (after its nodes and columns are built):
// the piles, the reinforced soil columns and soils, the zones; names every
// fault of a field.
void ReadFieldScheme(IModel* model, ISettings* settings, TCalcScheme& scheme, TSchemeMessages& messages);

// The message text of a field method.
QString FieldMethodText(int32_t ordinal);
