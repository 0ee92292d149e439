// Where the report generators find their template and leave the documents
// they write. Any thread; nothing here is shared state.
#pragma once

#include <QString>

struct ITaluvoProject;

namespace ReportFiles {

// The report template of a program folder: <programFolder>/../ResourceData/TaluvoPro.dotx.
QString TemplateFileOf(const QString& programFolder);
// The running program's report template.
QString TemplateFile();

// The reports folder: <XDG data folder>/Brenvik/Taluvo/Reports/ (made when
// missing); empty when it cannot be made.
QString ReportsFolder();

// The name a project's report starts with: the project file's name without
// its extension, "Без имени" for an unnamed project.
QString ProjectBaseName(ITaluvoProject* project);

// A path in the reports folder for "<stem> <yyyy-MM-dd HH-mm-ss>.<extension>"
// that names no existing file (" (2)", " (3)" ... added); empty when the
// folder cannot be made. Characters a file name cannot hold become "_".
QString NewReportFile(const QString& stem, const QString& extension);

} // namespace ReportFiles
