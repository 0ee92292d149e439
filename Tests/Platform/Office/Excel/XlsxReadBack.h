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
#include <QTemporaryDir>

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

// Converts the file to PDF in a folder with the office suite (which must be
// installed) and returns whether that gave a PDF.
inline bool ConvertsToPdf(const QString& fileName, const QString& outDir)
{
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        return false;
    QProcess convert;
    convert.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), outDir, fileName});
    if (!convert.waitForFinished(180000) || convert.exitCode() != 0)
        return false;
    const QString pdf = QDir(outDir).filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".pdf"));
    return QFile(pdf).size() > 0;
}
