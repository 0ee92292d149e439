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
// - "Условный фундамент": the field is a block whose base is the plane of
//   its columns' tips (the summation is that of SP 24's conditional
//   foundation, s = s_ef + s_p + s_c):
//   - outline: the field's contour; the plate nodes inside it, and the
//     nodes its columns stand on, stand on the block, the other nodes on
//     the soil as before;
//   - level: the tips' level, the field's top level less its length (the
//     columns of a field are all of one length, so their tips share one
//     level); a node inside several such fields stands on the deepest;
//     tips not below the plate's base are an error that names the field;
//   - pressure there: the contact pressure of each node inside the field,
//     given at the tip level over the node's own cell (the plate's load
//     over the field's area goes down to the tip plane undiminished, no
//     spreading through the block; where the contour crosses a plate, the
//     block's outline at the tips is that of the cells of the nodes inside
//     it, the contour as the mesh follows it). The weight of the soil between the
//     base and the tips is not added to it: that soil stays where it was,
//     its weight is in sigma_zg already and was never taken off, and the
//     columns that replace a few per cent of it weigh about as much;
//   - the summation at such a node runs from the tip level with the
//     width b of the field's contour (minimum depth, sublayer limit) and
//     the plate's other summation parameters; sigma_zg,0 of the relief is
//     sigma_zg at the plate's base, the weight of the soil actually dug
//     out. Its outline is the plate's (the excavation); with
//     IsFixSzgammaForCF ("Считать глубину для szgamma правильно") it acts
//     at the plate's base, so at a depth z under the tips sigma_zgamma is
//     that of the excavation at its true depth z + (base - tips); without
//     it, at the tip level, the depth counted from the block's base as
//     for a shallow foundation there (larger relief);
//   - settlement of such a node: s_ef, the summation, plus s_c, the
//     shortening of the shaft under it, N l / (E A) with N the node's
//     contact pressure over one column's share of the field's area
//     (contour area / column count) and l, E A those of the nearest
//     column of the field. The punching of the tips, s_p, is not a term
//     of its own: the soil under the tips is compressed in s_ef, and no
//     separate formula of the tips' punching is used, so the punching
//     settlement of these nodes and piles is reported absent;
//   - a rigid or finite-element plate takes the same response: its
//     contact pressures over the field act at the tip level and its
//     springs there are p / (s_ef + s_c);
//   - pile results: each column's force is its node's contact pressure
//     over its share of the field's area, its settlement the plate's at
//     its node, its compression N l / (E A); the columns are no springs,
//     so they have no stiffness (reported absent), nor do jet columns
//     taken so have column and soil stresses.
// A pile of a pile field takes its field's record 0 (modulus, diameter or
// side); a jet column taken as a pile the record of the soil at its middle
// depth. Columns outside every plate are left out with a warning. The pile
// stiffness method: "Новые узлы" is the iterated group rule, "Упрощенный"
// the rule of equal forces, with its minimum and mean variants;
// "Итерации" is not defined here and is refused by name. With "Новые узлы
// для свай" (IsNewNodesForPiles) the plates' meshes have a node at every
// such column, which then stands on its own node, else on the nearest.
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
    double D = 0;                                           // diameter (round), m
    double Side = std::numeric_limits<double>::quiet_NaN(); // side (square), m
    double Length = 0;                                      // embedded length, m
    double EA = 0;                                          // N
    double SectionArea = 0;                                 // m²
    double CellArea = 0; // of a conditional foundation's column: its share of the field's area (m²)
};

// The plan zone of a field and what its node results read.
struct TCalcFieldZone
{
    bool IsJet = false;
    bool IsEffectiveModulus = false;      // else its columns are piles
    bool IsConditionalFoundation = false; // its columns are a block, not springs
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
    // The columns of the conditional foundations (no springs).
    std::vector<TCalcPile> FoundationPiles;
    // Per node of the scheme (empty without a conditional foundation): the
    // level its contact pressure acts at (NaN: its plate's base), and the
    // shortening of the column shaft under it per unit contact pressure
    // (m/Pa; 0 off the conditional foundations).
    std::vector<double> LoadLevel, Compliance;
};

// The methods of the model's fields this calculation cannot take, named
// (checked with the model, before anything is read).
void CheckFieldMethods(IModel* model, ISettings* settings, QStringList& errors);

// Reads the fields into the scheme (after its nodes and columns are built):
// the piles, the reinforced soil columns and soils, the zones; names every
// fault of a field.
void ReadFieldScheme(IModel* model, ISettings* settings, TCalcScheme& scheme, TSchemeMessages& messages);

// The positions of the columns that stand as piles (every method but the
// effective modulus), for the meshes to have a node at each.
std::vector<TaluvoCalc::TPoint2> PilePositions(IModel* model, ISettings* settings);

// The message text of a field method.
QString FieldMethodText(int32_t ordinal);
