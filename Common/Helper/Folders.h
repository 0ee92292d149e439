// The folders of the running program: the program folder (where the program
// and its libraries are) and the resource folder beside it, which holds the
// report template, the soil catalogue and the help file. Any thread.
#pragma once

#include <QString>

// The folder of the running program's executable (not of a library),
// without a trailing separator.
QString RunningProgramFolder();

// <programFolder>/../ResourceData, cleaned, without a trailing separator.
QString ResourceDataFolder(const QString& programFolder);
