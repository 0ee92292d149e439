// Jet-grouting and pile fields: columns set out regularly over a contour
// or placed one by one, with their properties in every soil of the project.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableLists.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"

#include <cstdint>

struct ISoil;

// The columns of a field within one soil of the project.
struct IJetSoil : virtual IModelObject
{
    TALUVO_IID("{111030E2-0515-435E-B3EE-D359436D5FB4}");
    virtual TRef<ISoil> GetSoil() = 0;
    // Modulus of the column material (Pa), diameter and square side (m).
    virtual double GetE() = 0;
    virtual void SetE(double value) = 0;
    virtual double GetD() = 0;
    virtual void SetD(double value) = 0;
    virtual double GetSide() = 0;
    virtual void SetSide(double value) = 0;
};

struct IJetField : virtual IGeometricObject
{
    TALUVO_IID("{834A3AC4-39BB-46F1-AF89-B9931ABBC290}");
    // Regular: the drawn contour; irregular: the hull of the columns.
    virtual TRef<IKVPolygon> GetContour() = 0;
    // Level of the column tops (m, absolute) and column length (m).
    virtual double GetDepth() = 0;
    virtual void SetDepth(double value) = 0;
    virtual double GetLength() = 0;
    virtual void SetLength(double value) = 0;
    virtual int32_t GetColumnCount() = 0;
    // Column diameter (m), NaN when not set.
    virtual double GetColumnSize() = 0;
    // SectionShapeRound or SectionShapeSquare.
    virtual int32_t GetSectionShape() = 0;
    virtual void SetSectionShape(int32_t value) = 0;
    // One record per soil of the project, in the soil list's order; pile
    // fields use record 0.
    virtual int32_t GetJetSoilCount() = 0;
    virtual TRef<IJetSoil> GetJetSoil(int32_t index) = 0;
    // Effective modulus (Pa) and replacement ratio of the reinforced soil in
    // the soil layer layerIndex of the project's soils.
    virtual double CalcEffectiveE(int32_t mode, int32_t layerIndex) = 0;
    virtual double CalcK(int32_t mode, int32_t layerIndex) = 0;
    // The column positions for the painter (an IKVPointList).
    virtual TRef<IInterface> GetPileGroupData() = 0;
};

struct IJetFieldRegular : virtual IJetField
{
    TALUVO_IID("{DE90AE44-3269-4E70-A4A3-05F1EA6A5DEB}");
    // JetSchemeSquare, JetSchemeTriangle or JetSchemeRectangle.
    virtual int32_t GetScheme() = 0;
    virtual void SetScheme(int32_t value) = 0;
    virtual double GetStep() = 0;
    virtual void SetStep(double value) = 0;
    // The second step of the rectangular scheme.
    virtual double GetStep2() = 0;
    virtual void SetStep2(double value) = 0;
    // The origin of the grid of columns (live).
    virtual TRef<IKVPoint> GetOrigin() = 0;
    // Turn of the grid (rad).
    virtual double GetAngle() = 0;
    virtual void SetAngle(double value) = 0;
    // The second size of a square column, NaN for round ones.
    virtual double GetColumnSize2() = 0;
};

struct IJetFieldIrregular : virtual IJetField
{
    TALUVO_IID("{82F9036A-A498-4EDA-9319-6303B23A9847}");
    // One point per column, each with an ID.
    virtual TRef<IKVPointList> GetColumns() = 0;
};

// Marks a pile field (a field of the model's pile-field list).
struct IPileField : virtual IInterface
{
    TALUVO_IID("{90A6AAF1-11EF-4C87-A78F-6CB09C886651}");
};

struct IJetFieldList : virtual IModelList<IJetField>
{
    TALUVO_IID("{780C92CF-FFC1-4C08-BF09-1F2CE4F70471}");
    // A new field added with an ID; nil when refused.
    virtual TRef<IJetField> CreateRegularField() = 0;
    virtual TRef<IJetField> CreateIrregularField() = 0;
};
