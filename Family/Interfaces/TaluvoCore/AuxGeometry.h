// Auxiliary geometry of the project: drawing underlays (imported DXF) and
// the section line of the soil section.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableLists.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"

#include <QString>

#include <cstdint>

// The primitives of one group of an underlay, in model coordinates.
struct TSubstrateText
{
    QString Text;
    double X = 0;
    double Y = 0;
    double Height = 0;
    double Angle = 0; // rad
    double WidthFactor = 1;
};

struct ISubstrateGroup : virtual IInterface
{
    TALUVO_IID("{10414368-6857-4A4A-9A10-7BA58A51913E}");
    virtual int32_t GetLineCount() = 0;
    virtual void GetLine(int32_t index, double& x1, double& y1, double& x2, double& y2) = 0;
    virtual int32_t GetPointCount() = 0;
    virtual void GetPoint(int32_t index, double& x, double& y) = 0;
    virtual int32_t GetCircleCount() = 0;
    virtual void GetCircle(int32_t index, double& x, double& y, double& radius) = 0;
    virtual int32_t GetTextCount() = 0;
    virtual TSubstrateText GetText(int32_t index) = 0;
    virtual void AddLine(double x1, double y1, double x2, double y2) = 0;
    virtual void AddPoint(double x, double y) = 0;
    virtual void AddCircle(double x, double y, double radius) = 0;
    virtual void AddText(const TSubstrateText& text) = 0;
};

// A drawing underlay: groups of primitives inside a frame of four corners.
struct ISubstrate : virtual IGeometricObject
{
    TALUVO_IID("{97B94806-D4C5-45C1-AE2D-28A0C18CB4FC}");
    // The four corners of the frame (live).
    virtual TRef<IKVPointList> GetFrame() = 0;
    // Applies the affine map (a11 x + a12 y + a13, a21 x + a22 y + a23) to
    // the frame and every primitive; the third row is (0, 0, 1).
    virtual void ApplyTransform(double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                                double a32, double a33) = 0;
    virtual int32_t GetGroupCount() = 0;
    virtual TRef<ISubstrateGroup> GetGroup(int32_t index) = 0;
    virtual TRef<ISubstrateGroup> AddGroup() = 0;
    // Sets the frame to the bounds of the primitives.
    virtual void FitFrame() = 0;
};

// The underlays, with the snapping searches over their primitives.
struct ISubstrateList : virtual IModelList<ISubstrate>
{
    TALUVO_IID("{BF4467DD-EC16-406A-A55E-78C2B8CB6030}");
    virtual int32_t GetSubstrateCount() = 0;
    // A new empty underlay, added with an ID.
    virtual TRef<ISubstrate> AddSubstrate(const QString& name) = 0;
    virtual TRef<IKVPoint> FindNearestVertex(double x, double y) = 0;
    virtual bool FindSnapPoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found) = 0;
    virtual bool FindHorVertSnap(double x, double y, double& horX, double& horY, double& vertX, double& vertY) = 0;
};

// The line along which the soil section is cut.
struct ISectionLineSource : virtual IModelObject
{
    TALUVO_IID("{554A5B93-B55A-4E74-A085-4C401135081D}");
    // nil until a list is set.
    virtual TRef<IKVPointList> GetLinePoints() = 0;
    virtual void SetLinePoints(TRef<IKVPointList> value) = 0;
    // A new empty list of the core's making, set as the line's points (for
    // a caller whose own library may be unloaded while the project lives).
    virtual TRef<IKVPointList> NewLinePoints() = 0;
    // The index of the section shown, -1 before the line is first drawn.
    virtual int32_t GetIndex() = 0;
    virtual void SetIndex(int32_t value) = 0;
};

struct IAuxGeometry : virtual IModelObject
{
    TALUVO_IID("{BB543E57-8791-47EC-8B24-994F73F6125B}");
    virtual TRef<ISubstrateList> GetSubstrates() = 0;
    virtual TRef<ISectionLineSource> GetSectionLineSource() = 0;
};
