// The process-wide helpers of the geometry kernel.
#include "Common/Geometry/Classes.h"

const TRef<IKVPointHelper> PointHelper(MakeCounted<TKVPointHelper>());
const TRef<IKVPolygonHelper> PolygonHelper(MakeCounted<TKVPolygonHelper>());
