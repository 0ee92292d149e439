// The interface used only between the sheets and the workbook generator:
// the generator's output sheets take over the column and row settings of
// the described sheets (the same objects, not copies).
#pragma once

#include "Common/Excel/External.h"

struct IInnerReportExcelSheet : virtual IReportExcelSheet
{
    TALUVO_IID("{061DD32B-7826-42C7-BC6A-4E5606EEC2BD}");
    virtual void SetCol(int32_t index, TRef<IReportExcelColumn> value) = 0;
    virtual void SetRow(int32_t index, TRef<IReportExcelRow> value) = 0;
};
