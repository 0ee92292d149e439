#include "Common/Base/FormatSettings.h"

namespace {

// Constant-initialised, so it is valid from before any static constructor of
// the deliverable runs until after the last destructor.
constinit TFormatSettings GFormatSettings;

} // namespace

const TFormatSettings& FormatSettings() { return GFormatSettings; }

void SetFormatSettings(const TFormatSettings& settings) { GFormatSettings = settings; }
