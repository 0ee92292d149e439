// The project text: texts and numbers that XML and decimal notation make
// hard keep their value through a write and a read; the settings a file
// leaves out keep the project's own.
#include "Family/ProjectFile/Unit_ProjectXml.h"

#include "Family/ProjectFile/Unit_ProjectSchema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace ProjectFile;

TSoilData Soil(const QString& name, std::vector<double> values)
{
    TSoilData soil;
    soil.Identity = {1, name, true, true};
    soil.IGE = name;
    soil.Values = std::move(values);
    soil.Values.resize(SoilProperties().size(), 0);
    return soil;
}

TProjectData ReadBack(const TProjectData& data) { return ReadProjectXml(WriteProjectXml(data)); }

TEST(ProjectXmlTest, TextsKeepEveryCharacterXmlCanHold)
{
    const QString hard = QStringLiteral("Глина \"тугая\" <1> & 'b'\tтаб\nстрока\r\nконец 😀");
    TProjectData data;
    data.Settings.Values.resize(SettingsTable().size());
    data.Model.Soils.Items.push_back(Soil(hard, {}));
    TSubstrateData substrate;
    substrate.Identity.Name = hard;
    substrate.Groups.push_back({{}, {}, {}, {{hard, 1, 2, 3, 0.5, 1}}});
    data.Aux.Substrates.Items.push_back(substrate);

    const TProjectData read = ReadBack(data);
    ASSERT_EQ(read.Model.Soils.Items.size(), 1u);
    EXPECT_EQ(read.Model.Soils.Items[0].Identity.Name, hard);
    EXPECT_EQ(read.Model.Soils.Items[0].IGE, hard);
    EXPECT_EQ(read.Aux.Substrates.Items.at(0).Identity.Name, hard);
    EXPECT_EQ(read.Aux.Substrates.Items[0].Groups.at(0).Texts.at(0).Text, hard);
}

TEST(ProjectXmlTest, CharactersXmlCannotHoldBecomeReplacementCharacters)
{
    TProjectData data;
    data.Settings.Values.resize(SettingsTable().size());
    data.Model.Soils.Items.push_back(Soil(QString::fromUtf16(u"a\x01"
                                                             u"b\xFFFF"
                                                             u"c") +
                                              QChar(0xD800),
                                          {}));
    EXPECT_EQ(ReadBack(data).Model.Soils.Items.at(0).Identity.Name, QString::fromUtf16(u"a\uFFFDb\uFFFDc\uFFFD"));
}

TEST(ProjectXmlTest, NumbersKeepTheirExactValue)
{
    const double values[] = {0.1,
                             1.0 / 3,
                             -0.0,
                             4.9e-324,
                             1.7976931348623157e308,
                             -2.5e-7,
                             20e6,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    std::vector<double> soilValues(std::begin(values), std::end(values));
    soilValues.push_back(std::nan(""));
    TProjectData data;
    data.Settings.Values.resize(SettingsTable().size());
    data.Model.Soils.Items.push_back(Soil(QStringLiteral("s"), soilValues));
    const TValues read = ReadBack(data).Model.Soils.Items.at(0).Values;
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(std::memcmp(&read[i], &values[i], sizeof(double)), 0) << values[i];
    EXPECT_TRUE(std::isnan(read[std::size(values)]));
}

TEST(ProjectXmlTest, SettingsAFileLeavesOutKeepTheProjectsOwn)
{
    const TProjectData read =
        ReadProjectXml("<TaluvoProject version=\"2\"><Settings><Calc NormEps=\"0.001\"/></Settings>"
                       "<Model/></TaluvoProject>");
    const auto table = SettingsTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const bool isNormEps =
            std::strcmp(table[i].Group, "Calc") == 0 && std::strcmp(table[i].Property.Name, "NormEps") == 0;
        EXPECT_EQ(read.Settings.Values.at(i).has_value(), isNormEps) << table[i].Property.Name;
        if (isNormEps) {
            EXPECT_EQ(*read.Settings.Values[i], 0.001);
        }
    }
    EXPECT_FALSE(read.Settings.HasOneFields);
}

} // namespace
