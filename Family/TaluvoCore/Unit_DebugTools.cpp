/*
 * Loading reads the whole point-load file into memory before it touches the model. Only when every
 * line parses are the loads created, inside one undo group that is closed even if a creation
 * throws. The mesh dump walks every area of the results and writes its nodes and triangles in the
 * order the mesh numbers them.
 */
#include "Family/TaluvoCore/Unit_DebugTools.h"

#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <array>
#include <optional>
#include <vector>

namespace {

// X, Y, Fz, Mx, My of one line; nullopt for a line that is not a load.
std::optional<std::array<double, 5>> ParseLoad(const QString& line, bool& isBad)
{
    // Built once and reused; a run of blanks, tabs or semicolons counts as one separator.
    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    const QStringList parts = line.trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.front().startsWith(QLatin1Char('#')))
        return std::nullopt;
    std::array<double, 5> values{0, 0, 0, 0, 0};
    // Three to five numbers make a load, and Mx and My stay 0 when absent. Example: "10;5 -2,5"
    // gives X 10, Y 5, Fz −2.5, Mx 0, My 0.
    isBad = parts.size() < 3 || parts.size() > 5;
    for (int i = 0; !isBad && i < parts.size(); ++i) {
        bool ok = false;
        values[static_cast<size_t>(i)] = QString(parts[i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        isBad = !ok;
    }
    return isBad ? std::nullopt : std::optional(values);
}

} // namespace

bool TDebugTools::LoadPointLoads(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    std::vector<std::array<double, 5>> loads;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        bool isBad = false;
        if (const auto load = ParseLoad(stream.readLine(), isBad))
            loads.push_back(*load);
        // One bad line aborts the load before any load is created, so the model is left unchanged.
        if (isBad)
            return false;
    }
    TRef<IPointLoadList> list = FModel->GetLoads()->GetPointLoads();
    FUndoManager->BeginGroup(QStringLiteral("Загрузка сосредоточенных сил"));
    // On an exception the group is closed before rethrowing, so loads already created stay in one
    // undo step.
    try {
        for (const auto& v : loads)
            list->CreatePointLoad(v[0], v[1], v[2], v[3], v[4]);
    } catch (...) {
        FUndoManager->EndGroup();
        throw;
    }
    FUndoManager->EndGroup();
    return true;
}

bool TDebugTools::SaveMesh(const QString& fileName, int32_t)
{
    if (!FResults->IsValid())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
        TRef<IResultsMesh> mesh = FResults->GetArea(a)->GetMesh();
        out << "area " << a << "\n";
        out << "nodes " << mesh->GetNodeCount() << "\n";
        for (int32_t j = 0; j < mesh->GetNodeCount(); ++j)
            out << j << ' ' << QString::number(mesh->GetNode(j).X, 'g', 17) << ' '
                << QString::number(mesh->GetNode(j).Y, 'g', 17) << "\n";
        out << "elements " << mesh->GetElementCount() << "\n";
        for (int32_t e = 0; e < mesh->GetElementCount(); ++e) {
            int32_t n1 = 0, n2 = 0, n3 = 0;
            mesh->GetElement(e, n1, n2, n3);
            out << e << ' ' << n1 << ' ' << n2 << ' ' << n3 << "\n";
        }
    }
    out.flush();
    // The flush comes first so that write errors held in the stream buffer show up in the file's
    // error state.
    return file.error() == QFileDevice::NoError;
}
