#include "Common/About/UpdateCheck.h"

#include "TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

// Versions.

struct TParseCase
{
    std::string Name;
    QString Text;
    std::array<int32_t, 4> Parts;
};

class ParseVersionTest : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(ParseVersionTest, ReadsFourParts)
{
    std::array<int32_t, 4> parts{-7, -7, -7, -7};
    ParseVersion(GetParam().Text, parts[0], parts[1], parts[2], parts[3]);
    EXPECT_EQ(parts, GetParam().Parts);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseVersionTest,
                         ::testing::Values(TParseCase{"Full", "1.2.3.10", {1, 2, 3, 10}},
                                           TParseCase{"Short", "1.2", {1, 2, 0, 0}},
                                           TParseCase{"FifthPartMakesFourthNonNumeric", "1.2.3.4.5", {1, 2, 3, 0}},
                                           TParseCase{"BlanksTrimmed", " 7 . 8", {7, 8, 0, 0}},
                                           TParseCase{"NonNumericReadsZero", "1.x.0x10.", {1, 0, 0, 0}},
                                           TParseCase{"Negative", "1.-2", {1, -2, 0, 0}},
                                           TParseCase{"BeyondInt32ReadsZero", "4294967296.1", {0, 1, 0, 0}},
                                           TParseCase{"Empty", "", {0, 0, 0, 0}}),
                         [](const auto& info) { return info.param.Name; });

TEST(SplitVersionTest, FourthPartKeepsFurtherDots)
{
    QString p1, p2, p3, p4 = "old";
    SplitVersion("1.2.3.4.5", p1, p2, p3, p4);
    EXPECT_EQ(QStringList({p1, p2, p3, p4}), QStringList({"1", "2", "3", "4.5"}));
    SplitVersion("9", p1, p2, p3, p4);
    EXPECT_EQ(QStringList({p1, p2, p3, p4}), QStringList({"9", "", "", ""}));
}

struct TNewerCase
{
    std::string Name;
    QString Current, Latest;
    bool Newer;
};

class IsNewerVersionTest : public ::testing::TestWithParam<TNewerCase>
{
};

TEST_P(IsNewerVersionTest, ComparesPartsAsNumbers)
{
    EXPECT_EQ(IsNewerVersion(GetParam().Current, GetParam().Latest), GetParam().Newer);
}

INSTANTIATE_TEST_SUITE_P(Versions, IsNewerVersionTest,
                         ::testing::Values(TNewerCase{"Same", "1.2.3.4", "1.2.3.4", false},
                                           TNewerCase{"BuildComparedAsNumber", "1.2.3.4", "1.2.3.10", true},
                                           TNewerCase{"OlderLatest", "1.2.3.10", "1.2.3.4", false},
                                           TNewerCase{"MinorDecidesBeforeRelease", "1.2.9.9", "1.3", true},
                                           TNewerCase{"ShortEqualsZeros", "1.2", "1.2.0.0", false},
                                           TNewerCase{"ZerosEqualShort", "1.2.0.0", "1.2", false},
                                           TNewerCase{"FifthPartIgnoredFourthZero", "1.2.3.0", "1.2.3.4.5", false},
                                           TNewerCase{"FourthPartWithDotReadsZero", "1.2.3.4.5", "1.2.3.1", true},
                                           TNewerCase{"NegativePartIsLargeUnsigned", "1.2.3.4", "1.2.3.-1", true},
                                           TNewerCase{"NegativeCurrentIsLarge", "1.-1", "1.5", false}),
                         [](const auto& info) { return info.param.Name; });

// The update file.

const char* const KUpdateXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Korvane>
  <Other><Version>9.9.9.9</Version></Other>
  <TaluvoPro><Date>01.12.2026</Date><Version>2.0.1.7</Version></TaluvoPro>
  <Taluvo><Version>1.2.3.10</Version><Date>01.12.2026</Date></Taluvo>
</Korvane>
)";

struct TXmlCase
{
    std::string Name;
    QByteArray Body;
    QString Product;
    QString Version;
};

class GetVersionFromXmlTest : public ::testing::TestWithParam<TXmlCase>
{
};

TEST_P(GetVersionFromXmlTest, ReadsProductVersion)
{
    EXPECT_EQ(GetVersionFromXml(DecodeResponseBody(GetParam().Body), GetParam().Product), GetParam().Version);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, GetVersionFromXmlTest,
    ::testing::Values(
        TXmlCase{"Product", KUpdateXml, "Taluvo", "1.2.3.10"},
        TXmlCase{"ProductNameWithBlanks", KUpdateXml, ProductIdentOf("Taluvo Pro"), "2.0.1.7"},
        TXmlCase{"IdentWithBlanksFindsNothing", KUpdateXml, "Taluvo Pro", ""},
        TXmlCase{"WithoutDate", "<Korvane><Taluvo><Version>3.1</Version></Taluvo></Korvane>", "Taluvo", "3.1"},
        TXmlCase{"NotXml", "<html><body>Not found</body>", "Taluvo", ""},
        TXmlCase{"PlainText", "1.2.3.10", "Taluvo", ""},
        TXmlCase{"WrongRoot", "<Brenvik><Taluvo><Version>1.2</Version></Taluvo></Brenvik>", "Taluvo", ""},
        TXmlCase{"ProductNotUnderRoot",
                 "<Korvane><Products><Taluvo><Version>1.2</Version></Taluvo></Products></Korvane>", "Taluvo", ""},
        TXmlCase{"MissingProduct", KUpdateXml, "Sedimark", ""},
        TXmlCase{"MissingVersion", "<Korvane><Taluvo><Date>01.12.2026</Date></Taluvo></Korvane>", "Taluvo", ""},
        TXmlCase{"BrokenAfterProduct", "<Korvane><Taluvo><Version>1.2</Version></Taluvo><Other></Korvane>", "Taluvo",
                 ""},
        TXmlCase{"CutAtZeroByte", QByteArray("<Korvane><Taluvo><Version>1.2</Vers\0ion></Taluvo></Korvane>", 57),
                 "Taluvo", ""},
        TXmlCase{"ZeroByteAfterDocument",
                 QByteArray("<Korvane><Taluvo><Version>1.2</Version></Taluvo></Korvane>\0garbage", 66), "Taluvo",
                 "1.2"},
        TXmlCase{"ExternalEntityNotRead",
                 "<!DOCTYPE Korvane [<!ENTITY v SYSTEM \"file://" TALUVO_SOURCE_DIR
                 "/Tests/Common/About/Version.txt\">]><Korvane><Taluvo><Version>&v;</Version></Taluvo></Korvane>",
                 "Taluvo", ""}),
    [](const auto& info) { return info.param.Name; });

TEST(UpdateMessageTest, AdvisesByComparison)
{
    EXPECT_EQ(UpdateMessage("1.2.3.4", "1.2.3.10"),
              QString("Последняя доступная версия программы 1.2.3.10\rЖелательно выполнить обновление."));
    EXPECT_EQ(UpdateMessage("1.2.3.4", "1.2.3.4"),
              QString("Последняя доступная версия программы 1.2.3.4\rОбновление не требуется."));
    EXPECT_EQ(UpdateMessage("1.2.3.4", "1.2.3.1"),
              QString("Последняя доступная версия программы 1.2.3.1\rОбновление не требуется."));
    EXPECT_EQ(UpdateMessage("1.2.3.4", ""), QString("Не удалось получить последнюю версию"));
}

// The request, against loopback servers with the test's own CA.

class HttpGetTextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Folder = std::make_unique<QTemporaryDir>();
        Certificates = std::make_unique<TTestCertificates>(Folder->path());
    }
    static void TearDownTestSuite()
    {
        Certificates.reset();
        Folder.reset();
    }
    void SetUp() override { ASSERT_TRUE(Certificates->Error.isEmpty()) << Certificates->Error.toStdString(); }

    std::unique_ptr<TTestServer> StartTls(TTestHandler handler)
    {
        auto server = std::make_unique<TTestServer>(std::move(handler), Certificates->CertFile, Certificates->KeyFile);
        EXPECT_TRUE(server->IsListening());
        return server;
    }
    QString Get(const TTestServer& server, const QString& path, const QString& caFile = {})
    {
        return HttpGetText(server.Host(), path, {}, true, {caFile.isEmpty() ? Certificates->CaFile : caFile});
    }

    // Serves the update file at its path, redirects "/r/N" to "/r/N-1" and
    // "/r/0" to the file, answers 404 otherwise.
    static std::optional<std::string> UpdateSite(const std::string& head)
    {
        const std::string target = head.substr(4, head.find(' ', 4) - 4);
        if (target == "/uploads/files_plain/BrenvikLatestVersion.xml")
            return TTestServer::Response("200 OK", KUpdateXml, "Content-Type: application/xml\r\n");
        if (target.starts_with("/r/")) {
            const int n = std::stoi(target.substr(3));
            const std::string next =
                n == 0 ? "/uploads/files_plain/BrenvikLatestVersion.xml" : "/r/" + std::to_string(n - 1);
            return TTestServer::Response("302 Found", "", "Location: " + next + "\r\n");
        }
        return TTestServer::Response("404 Not Found", "<html>Not found</html>");
    }

    static inline std::unique_ptr<QTemporaryDir> Folder;
    static inline std::unique_ptr<TTestCertificates> Certificates;
};

TEST_F(HttpGetTextTest, ReadsBodyWithFixedHeaderLines)
{
    auto server = StartTls(UpdateSite);
    EXPECT_EQ(Get(*server, QString::fromUtf16(KUpdateFilePath)), QString::fromUtf8(KUpdateXml));
    ASSERT_EQ(server->Requests().size(), 1u);
    const std::string head = server->Requests()[0];
    EXPECT_TRUE(head.starts_with("GET /uploads/files_plain/BrenvikLatestVersion.xml HTTP/1.1\r\n")) << head;
    for (const std::string& line :
         {"Host: " + server->Host().toStdString(), std::string("User-Agent: Custom program 1.0"),
          std::string("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"),
          std::string("Accept-Language: en-us,en;q=0.5"), std::string("Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7"),
          std::string("Keep-Alive: 300"), std::string("Connection: keep-alive")})
        EXPECT_NE(head.find("\r\n" + line + "\r\n"), std::string::npos) << line << " missing in\n" << head;
}

TEST_F(HttpGetTextTest, PostsBody)
{
    auto server = StartTls([](const std::string&) { return TTestServer::Response("200 OK", "posted"); });
    EXPECT_EQ(HttpGetText(server->Host(), "/form", "a=1", true, {Certificates->CaFile}), "posted");
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_TRUE(server->Requests()[0].starts_with("POST /form ")) << server->Requests()[0];
}

TEST_F(HttpGetTextTest, FollowsUpToThreeRedirects)
{
    auto server = StartTls(UpdateSite);
    EXPECT_EQ(Get(*server, "/r/2"), QString::fromUtf8(KUpdateXml));
    EXPECT_EQ(Get(*server, "/r/3"), "");
}

TEST_F(HttpGetTextTest, ErrorPageIsNoText)
{
    auto server = StartTls(UpdateSite);
    EXPECT_EQ(Get(*server, "/missing.xml"), "");
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(HttpGetTextTest, ServerOfAnotherCaIsRefused)
{
    auto server = StartTls(UpdateSite);
    EXPECT_EQ(Get(*server, QString::fromUtf16(KUpdateFilePath), Certificates->OtherCaFile), "");
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(HttpGetTextTest, RedirectToPlainHttpIsNotFollowed)
{
    // The plain server would serve the file, so only the refusal keeps the text empty.
    TTestServer plain(UpdateSite);
    ASSERT_TRUE(plain.IsListening());
    EXPECT_EQ(HttpGetText(plain.Host(), QString::fromUtf16(KUpdateFilePath), {}, false), QString::fromUtf8(KUpdateXml));
    const std::string location =
        "http://" + plain.Host().toStdString() + "/uploads/files_plain/BrenvikLatestVersion.xml";
    auto server = StartTls(
        [&](const std::string&) { return TTestServer::Response("302 Found", "", "Location: " + location + "\r\n"); });
    EXPECT_EQ(Get(*server, "/moved"), "");
    EXPECT_EQ(plain.Requests().size(), 1u);
}

TEST_F(HttpGetTextTest, SilentServerEndsWithinTotalTimeOut)
{
    auto server = StartTls([](const std::string&) { return std::nullopt; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Get(*server, QString::fromUtf16(KUpdateFilePath)), "");
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(HttpGetTextTest, AbortFlagStopsWaiting)
{
    SKIP_HELD_TLS_EXCHANGE_UNDER_TSAN();
    auto server = StartTls([](const std::string&) { return std::nullopt; });
    std::atomic<bool> abort{false};
    QString text = "unset";
    QElapsedTimer clock;
    clock.start();
    std::thread request([&] { text = HttpGetText(server->Host(), "/slow", {}, true, {Certificates->CaFile, &abort}); });
    while (server->Requests().empty() && clock.elapsed() < 4000)
        std::this_thread::sleep_for(10ms);
    QElapsedTimer afterAbort;
    afterAbort.start();
    abort = true;
    request.join();
    EXPECT_EQ(text, "");
    // Well before the total time-out of 5 s.
    EXPECT_LT(afterAbort.elapsed(), 2000);
}

TEST_F(HttpGetTextTest, LatestVersionFromServer)
{
    auto server = StartTls(UpdateSite);
    const TUpdateServer updateServer{server->Host(), Certificates->CaFile};
    EXPECT_EQ(GetLatestVersion(updateServer, "Taluvo"), "1.2.3.10");
    EXPECT_EQ(GetUpdateMessage(updateServer, "Taluvo", "1.2.3.4"),
              QString("Последняя доступная версия программы 1.2.3.10\rЖелательно выполнить обновление."));
    EXPECT_EQ(GetLatestVersion({"", Certificates->CaFile}, "Taluvo"), "");
    EXPECT_EQ(server->Requests().size(), 2u);
}

} // namespace
