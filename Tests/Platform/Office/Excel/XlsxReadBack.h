// Reads a written .xlsx file back with an independent reader (openpyxl,
// Debian's python3-openpyxl, run by /usr/bin/python3) and gives what it
// found as JSON: {"sheets": [{"name", "cells": {"A1": {...}}, "merges",
// "columnWidths", "rowHeights", "charts"}]} (see xlsx_readback.py).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <iostream>

// Test files stay for inspection when TALUVO_KEEP_TEST_FILES is set.
inline void KeepFilesWhenAsked(QTemporaryDir& folder)
{
    if (qEnvironmentVariableIsEmpty("TALUVO_KEEP_TEST_FILES"))
        return;
    folder.setAutoRemove(false);
    std::cout << "test files kept in " << folder.path().toStdString() << std::endl;
}

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The reader's result; on failure an empty object and a gtest failure.
inline QJsonObject ReadBackXlsx(const QString& fileName)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Platform/Office/Excel/xlsx_readback.py"), fileName});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << fileName.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError)
        ADD_FAILURE() << "unreadable reader output: " << error.errorString().toStdString();
    return document.object();
}

// The sheet of the read-back workbook with that name; empty when missing.
inline QJsonObject ReadBackSheet(const QJsonObject& book, const QString& name)
{
    for (const QJsonValue& sheet : book[QStringLiteral("sheets")].toArray())
        if (sheet[QStringLiteral("name")].toString() == name)
            return sheet.toObject();
    ADD_FAILURE() << "no sheet " << name.toStdString() << " in the file";
    return {};
}

// The value at a dotted path: At(cell, "border.left.style"),
// At(chart, "series.0.name"); undefined when the path leads nowhere.
inline QJsonValue At(const QJsonValue& root, const char* path)
{
    QJsonValue value = root;
    for (const QString& part : QString::fromUtf8(path).split(QLatin1Char('.'))) {
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        value = isIndex && value.isArray() ? value.toArray().at(index) : value.toObject().value(part);
    }
    return value;
}

inline QJsonObject ReadBackCell(const QJsonObject& sheet, const char* address)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(QString::fromUtf8(address)).toObject();
}

// The office suite's program, empty when it is not installed.
inline QString OfficeSuiteProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// The kinds of document the tests open in the office suite.
enum class TOfficeDocument
{
    Text,
    Spreadsheet
};

// Converts the file, a document of that kind, to PDF in a folder with the
// office suite (which must be installed) through that kind's own PDF export
// (a spreadsheet the suite opens as text gives none), in a user profile of
// that folder's own (so that conversions of tests run side by side do not
// meet in one office process), and returns whether that gave a PDF. An
// .xlsx or .docx file is read with the suite's reader of that format: a
// file it cannot read so is not taken in as plain text. What the suite said
// is added to output.
inline bool ConvertsToPdf(const QString& fileName, const QString& outDir, TOfficeDocument kind,
                          QString* output = nullptr)
{
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        return false;
    QProcess convert;
    convert.setProcessChannelMode(QProcess::MergedChannels);
    const QString profile = QUrl::fromLocalFile(QDir(outDir).filePath(QStringLiteral("office-profile"))).toString();
    const QString format =
        kind == TOfficeDocument::Text ? QStringLiteral("pdf:writer_pdf_Export") : QStringLiteral("pdf:calc_pdf_Export");
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless")};
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("xlsx"))
        arguments << QStringLiteral("--infilter=Calc MS Excel 2007 XML");
    else if (suffix == QStringLiteral("docx"))
        arguments << QStringLiteral("--infilter=MS Word 2007 XML");
    arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir << fileName;
    convert.start(office, arguments);
    const bool finished = convert.waitForFinished(180000);
    if (output)
        *output += QString::fromLocal8Bit(convert.readAll()).trimmed();
    if (!finished || convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0)
        return false;
    const QString pdf = QDir(outDir).filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".pdf"));
    return QFile(pdf).size() > 0;
}

// Why the office suite cannot open documents of that kind, empty when it
// can: it is not installed, or a plain document of that kind in the
// suite's own flat format does not convert to PDF through that kind's
// export (a suite installed with its word processor alone opens no
// spreadsheet). Found once per kind.
inline QString OfficeSuiteCannotOpen(TOfficeDocument kind)
{
    static QString reasons[2];
    static bool found[2] = {false, false};
    const auto k = static_cast<size_t>(kind);
    if (found[k])
        return reasons[k];
    found[k] = true;
    if (OfficeSuiteProgram().isEmpty())
        return reasons[k] = QStringLiteral("no office suite (soffice) is installed");
    const bool text = kind == TOfficeDocument::Text;
    const QString body =
        text ? QStringLiteral("<office:text><text:p>Проба</text:p></office:text>")
             : QStringLiteral("<office:spreadsheet><table:table table:name=\"Лист1\"><table:table-row>"
                              "<table:table-cell office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p>"
                              "</table:table-cell></table:table-row></table:table></office:spreadsheet>");
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                       "office:mimetype=\"application/vnd.oasis.opendocument.%1\"><office:body>%2</office:body>"
                       "</office:document>\n")
            .arg(text ? QStringLiteral("text") : QStringLiteral("spreadsheet"), body);
    QTemporaryDir folder;
    QFile probe(folder.filePath(text ? QStringLiteral("probe.fodt") : QStringLiteral("probe.fods")));
    if (!probe.open(QIODevice::WriteOnly) || probe.write(document.toUtf8()) < 0)
        return reasons[k] = QStringLiteral("the office suite's probe document could not be written");
    probe.close();
    QString said;
    if (!ConvertsToPdf(probe.fileName(), folder.path(), kind, &said))
        reasons[k] = QStringLiteral("the office suite installed cannot open %1 (a plain one gave no PDF: %2)")
                         .arg(text ? QStringLiteral("text documents") : QStringLiteral("spreadsheets"),
                              said.isEmpty() ? QStringLiteral("it said nothing") : said);
    return reasons[k];
}
