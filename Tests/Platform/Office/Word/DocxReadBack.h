// Reads a written .docx file back with an independent reader (python-docx,
// Debian's python3-docx, run by /usr/bin/python3) and gives what it found
// as JSON (see docx_readback.py): {"contentType", "parts", "body": [blocks
// in order: {"kind": "p", "text", "alignment", "runs"} or {"kind": "tbl",
// "grid", "rows"}], "page", "footer", "normal", "pictures"}.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// The reader's result; on failure an empty object and a gtest failure.
inline QJsonObject ReadBackDocx(const QString& fileName)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Platform/Office/Word/docx_readback.py"), fileName});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "python-docx could not read " << fileName.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError)
        ADD_FAILURE() << "unreadable reader output: " << error.errorString().toStdString();
    return document.object();
}

// The body's blocks of one kind ("p" or "tbl"), in order.
inline QJsonArray BlocksOf(const QJsonObject& document, const char* kind)
{
    QJsonArray result;
    for (const QJsonValue& block : document[QStringLiteral("body")].toArray())
        if (block[QStringLiteral("kind")].toString() == QLatin1String(kind))
            result.append(block);
    return result;
}

// The texts of a table's cells, row by row.
inline std::vector<std::vector<QString>> CellTexts(const QJsonValue& table)
{
    std::vector<std::vector<QString>> rows;
    for (const QJsonValue& row : table[QStringLiteral("rows")].toArray()) {
        rows.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            rows.back().push_back(cell[QStringLiteral("text")].toString());
    }
    return rows;
}
