// The failure of a call into the Excel layer: a value the spreadsheet
// object model would refuse, a sheet that does not exist, a workbook that
// cannot be written. The message is a user text and says what failed.
#pragma once

#include "Common/Base/SysUtils.h"

class EExcelError : public Exception
{
public:
    using Exception::Exception;
};
