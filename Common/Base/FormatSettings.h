// The number format settings of a deliverable: the separators with which
// numbers are printed and read. The core library is linked into each
// deliverable, so each has its own settings in force. The machine's locale is
// never consulted and never changed: the program is Russian, so the settings
// start as decimal ',' and thousand separator U+00A0 (no-break space).
//
// Threading: set the settings in force on the main thread before any job
// runs; afterwards they are read-only and may be read from any thread. Code
// that must not depend on them passes a TFormatSettings explicitly.
#pragma once

#include <QChar>

struct TFormatSettings
{
    QChar DecimalSeparator = u',';
    // QChar() (U+0000) for no grouping.
    QChar ThousandSeparator = QChar(0x00A0);

    friend bool operator==(const TFormatSettings&, const TFormatSettings&) = default;

    // The program's own settings: ',' and U+00A0.
    static TFormatSettings Russian() { return {}; }
    // Point and no grouping, for texts exchanged with machines.
    static TFormatSettings Invariant() { return {u'.', QChar()}; }
};

// The deliverable's settings in force.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);
