// The polygon crossing solver on the geometry benchmark's inputs gives
// exactly the pieces recorded in Tests/Fixtures/Geometry: the same pieces,
// each with the same vertices in the same turn, every coordinate to the last
// bit; and the outline of those pieces (the contour solver) is recorded too.
// A fixture holds the count and the SHA-256 of the set's text (see
// PolygonSet): the sets themselves run to megabytes. The fixtures were
// recorded before the solvers' lookups were made fast, so they hold the
// speed work to the pieces the solver gave before it.
//
// Set TALUVO_RECORD_FIXTURES to write what the solver gives now over the
// recorded files (after a deliberate change of the pieces); the test then
// skips, saying so.
#include "Bench/Geometry/OverlappingPolygons.h"
#include "Common/Geometry/Classes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A polygon as one line of text: its vertices "x y" with every bit of the
// coordinates, from its smallest vertex (by x, then y) on, in its turn.
std::string PolygonText(IKVPolygon* polygon)
{
    std::vector<std::pair<double, double>> v;
    for (const TRef<IKVPoint>& p : polygon->GetPoints()->ToArray())
        v.emplace_back(p->GetX(), p->GetY());
    if (v.empty())
        return {};
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    std::string text;
    char buffer[64];
    for (const auto& [x, y] : v) {
        std::snprintf(buffer, sizeof buffer, "%s%.17g %.17g", text.empty() ? "" : " ", x, y);
        text += buffer;
    }
    return text;
}

// The polygons of a list as a sorted set of lines.
std::vector<std::string> PolygonSet(IKVPolygonList* polygons)
{
    std::vector<std::string> lines;
    if (polygons)
        for (const TRef<IKVPolygon>& polygon : polygons->ToArray())
            lines.push_back(PolygonText(polygon.get()));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A set of polygons as the fixture records it: how many there are, and the
// SHA-256 of their lines joined by line breaks.
std::string Fingerprint(const std::vector<std::string>& lines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& line : lines) {
        hash.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        hash.addData("\n");
    }
    return std::to_string(lines.size()) + ' ' + hash.result().toHex().toStdString();
}

QString FixturePath(const std::string& name)
{
    return QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Geometry/") + QString::fromStdString(name) +
           QStringLiteral(".pieces");
}

// The fixture's lines "<what> <count> <sha256>".
std::map<std::string, std::string> ReadFixture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture " << path.toStdString();
        return {};
    }
    std::map<std::string, std::string> entries;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const qsizetype space = line.indexOf(' '); space > 0)
            entries[line.left(space).toStdString()] = line.mid(space + 1).toStdString();
    return entries;
}

void WriteFixture(const QString& path, const std::map<std::string, std::string>& entries)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    for (const auto& [what, fingerprint] : entries)
        file.write((what + ' ' + fingerprint + '\n').c_str());
}

struct TPieceCase
{
    std::string Name;
    std::function<TRef<IKVPolygonList>()> Input;
};

class PolygonCrossSolverPieces : public testing::TestWithParam<TPieceCase>
{
};

TEST_P(PolygonCrossSolverPieces, AreTheRecordedOnes)
{
    const TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(GetParam().Input().get(), nullptr, 0);
    ASSERT_TRUE(pieces);
    const std::vector<std::string> found = PolygonSet(pieces.get());
    const std::map<std::string, std::string> now{
        {"pieces", Fingerprint(found)},
        {"outline", Fingerprint(PolygonSet(PolygonHelper->GetContours(pieces.get()).get()))}};
    const QString path = FixturePath(GetParam().Name);
    if (!qEnvironmentVariableIsEmpty("TALUVO_RECORD_FIXTURES")) {
        WriteFixture(path, now);
        GTEST_SKIP() << "recorded " << path.toStdString();
    }
    const std::map<std::string, std::string> recorded = ReadFixture(path);
    for (const auto& [what, fingerprint] : now)
        EXPECT_EQ(fingerprint, recorded.count(what) ? recorded.at(what) : "none") << what << " (count and SHA-256)";
}

INSTANTIATE_TEST_SUITE_P(BenchmarkInputs, PolygonCrossSolverPieces,
                         testing::Values(TPieceCase{"Circles200", [] { return OverlappingPolygons::Circles(200, 50); }},
                                         TPieceCase{"Stars200", [] { return OverlappingPolygons::Stars(200, 50); }},
                                         TPieceCase{"StarsWithCores200",
                                                    [] { return OverlappingPolygons::StarsWithCores(200, 50); }}),
                         [](const testing::TestParamInfo<TPieceCase>& info) { return info.param.Name; });

} // namespace
