// The folders of the running program. An installation has the shape of the
// build tree: the program folder holds the program, its libraries and the
// style sheets (Themes/); the resource folder beside it (ResourceData/)
// holds the report template, the soil catalogue and the help file:
//
//   build/bin/taluvo            <prefix>/lib/taluvo/bin/taluvo
//   build/bin/Themes/           <prefix>/lib/taluvo/bin/Themes/
//   build/ResourceData/         <prefix>/lib/taluvo/ResourceData/
//
// Every lookup of these folders goes through the functions below. Any thread.
#pragma once

#include <QString>

// The running program's executable with symbolic links resolved (a link to
// the program in <prefix>/bin gives the program folder's file).
QString RunningProgramPath();

// The folder of the running program's executable (not of a library),
// without a trailing separator.
QString RunningProgramFolder();

// <programFolder>/../ResourceData, cleaned, without a trailing separator.
QString ResourceDataFolder(const QString& programFolder);

// <programFolder>/Themes, cleaned, without a trailing separator.
QString ThemesFolder(const QString& programFolder);
