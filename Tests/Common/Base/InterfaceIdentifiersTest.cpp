// Every interface identifier declared in the program's sources is unique: a
// copied GUID makes a query answer with the wrong interface. The identifiers
// are collected from the declarations themselves (every TALUVO_IID of every
// header and source below Common/, Platform/, Family/ and Source/), so an
// interface added later is checked without anyone listing it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace {

struct TDeclaredIID
{
    QString Interface; // the struct or class that declares it
    QString GUID;      // upper case, with braces
    QString Place;     // file (relative to the scanned root) and line
};

// The struct or class whose body holds the position: the last one opened
// before it (a forward declaration has no body and does not count).
QString DeclaringType(const QString& text, qsizetype position)
{
    static const QRegularExpression opening(QStringLiteral(R"((?:struct|class)\s+(\w+)[^;{]*\{)"));
    QString name;
    for (auto it = opening.globalMatch(QStringView(text).left(position)); it.hasNext();)
        name = it.next().captured(1);
    return name;
}

std::vector<TDeclaredIID> CollectIIDs(const QString& root, const QStringList& folders)
{
    static const QRegularExpression iid(QStringLiteral(R"re(TALUVO_IID\(\s*"(\{[0-9A-Fa-f-]{36}\})"\s*\))re"));
    const QDir base(root);
    QStringList paths;
    for (const QString& folder : folders)
        for (QDirIterator files(base.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                                QDirIterator::Subdirectories);
             files.hasNext();)
            paths << files.next();
    paths.sort();
    std::vector<TDeclaredIID> found;
    for (const QString& path : paths) {
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = iid.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                const qsizetype at = match.capturedStart();
                const auto line = text.left(at).count(QLatin1Char('\n')) + 1;
                found.push_back({DeclaringType(text, at), match.captured(1).toUpper(),
                                 QStringLiteral("%1:%2").arg(base.relativeFilePath(path)).arg(line)});
            }
        }
    }
    return found;
}

// One line per identifier declared more than once, naming every declaration.
QStringList Duplicates(const std::vector<TDeclaredIID>& iids)
{
    std::map<QString, std::vector<const TDeclaredIID*>> byGUID;
    for (const TDeclaredIID& iid : iids)
        byGUID[iid.GUID].push_back(&iid);
    QStringList lines;
    for (const auto& [guid, declarations] : byGUID) {
        if (declarations.size() < 2)
            continue;
        QStringList names;
        for (const TDeclaredIID* d : declarations)
            names << QStringLiteral("%1 (%2)").arg(d->Interface, d->Place);
        lines << QStringLiteral("%1: %2").arg(guid, names.join(QStringLiteral(", ")));
    }
    return lines;
}

TEST(InterfaceIdentifiersTest, EveryDeclaredIdentifierIsUnique)
{
    const std::vector<TDeclaredIID> iids =
        CollectIIDs(QStringLiteral(TALUVO_SOURCE_DIR), {"Common", "Platform", "Family", "Source"});
    std::cout << iids.size() << " interface identifiers declared:\n";
    for (const TDeclaredIID& iid : iids)
        std::cout << "  " << iid.GUID.toStdString() << "  " << iid.Interface.toStdString() << "  "
                  << iid.Place.toStdString() << "\n";
    // The interfaces of the interface runtime, the geometry kernel and the
    // calculation core are all there: the scan did not come back short.
    const auto declares = [&](const char* name) {
        return std::any_of(iids.begin(), iids.end(), [&](const TDeclaredIID& i) { return i.Interface == name; });
    };
    for (const char* name : {"IInterface", "IKVPointList", "IKVLine1DList", "ITaluvoProject", "IResults"})
        EXPECT_TRUE(declares(name)) << name;
    EXPECT_EQ(Duplicates(iids).join(QLatin1Char('\n')).toStdString(), "");
}

// The collector itself, on a planted duplicate: two files, one of them
// declaring a second interface with the first one's identifier in other case.
TEST(InterfaceIdentifiersTest, TheCollectorNamesEveryDeclarationOfAPlantedDuplicate)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Common/Inner")));
    const auto write = [&](const char* name, const char* text) {
        QFile file(QDir(root.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("Common/A.h",
          "struct IOther;\n"
          "struct IFirst : virtual IInterface\n{\n    TALUVO_IID(\"{0A1B2C3D-0000-4000-8000-00000000000A}\");\n};\n"
          "struct IUnique : virtual IFirst\n{\n    TALUVO_IID(\"{0A1B2C3D-0000-4000-8000-00000000000B}\");\n};\n");
    write("Common/Inner/B.cpp",
          "#define TALUVO_IID(text) x\n"
          "class ISecond : public IInterface {\n    TALUVO_IID(\"{0a1b2c3d-0000-4000-8000-00000000000a}\");\n};\n");
    write("Tests.h", "struct INotScanned { TALUVO_IID(\"{0A1B2C3D-0000-4000-8000-00000000000A}\"); };\n");

    const std::vector<TDeclaredIID> iids = CollectIIDs(root.path(), {"Common"});
    ASSERT_EQ(iids.size(), 3u);
    EXPECT_EQ(Duplicates(iids), QStringList{QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}: "
                                                           "IFirst (Common/A.h:4), ISecond (Common/Inner/B.cpp:3)")});
}

} // namespace
