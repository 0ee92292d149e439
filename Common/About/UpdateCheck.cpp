#include "Common/About/UpdateCheck.h"

#include "Common/About/AboutSettings.h"

#include <QDebug>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace {

constexpr long KConnectTimeoutMs = 3000;
constexpr long KTotalTimeoutMs = 5000;
constexpr long KMaxRedirects = 3;
constexpr long KHttpOk = 200;
// The longest wait between two polls of the abort flag.
constexpr int KAbortPollMs = 50;

// The request header lines after "Host", as the maker's server expects them.
constexpr std::array<const char*, 6> KFixedHeaderLines = {
    "User-Agent: Custom program 1.0",
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
    "Accept-Language: en-us,en;q=0.5",
    "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7",
    "Keep-Alive: 300",
    "Connection: keep-alive",
};

int32_t ParseVersionPart(const QString& part)
{
    bool ok = false;
    const int32_t value = part.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<QByteArray*>(body)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

int PollAbort(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* flag = static_cast<const std::atomic<bool>*>(abort);
    return flag && flag->load(std::memory_order_relaxed) ? 1 : 0;
}

// The owner of one easy handle and its header list.
class TCurlRequest
{
public:
    TCurlRequest() : FCurl(curl_easy_init()) {}
    TCurlRequest(const TCurlRequest&) = delete;
    TCurlRequest& operator=(const TCurlRequest&) = delete;
    ~TCurlRequest()
    {
        curl_slist_free_all(FHeaders);
        curl_easy_cleanup(FCurl);
    }

    CURL* Handle() const { return FCurl; }
    void AddHeader(const QByteArray& line) { FHeaders = curl_slist_append(FHeaders, line.constData()); }
    curl_slist* Headers() const { return FHeaders; }

private:
    CURL* FCurl;
    curl_slist* FHeaders = nullptr;
};

void SetTransport(CURL* curl, bool secure, const THttpOptions& options)
{
    const char* protocol = secure ? "https" : "http";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocol);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, KMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.CaFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.CaFile.toLocal8Bit().constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, KConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, KTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, PollAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, options.Abort);
}

// Runs the transfer, waking at least every KAbortPollMs so that the progress
// callback polls the abort flag promptly (a single blocking perform would
// poll it about once a second while the server is silent).
CURLcode Perform(CURL* curl)
{
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    int running = 1;
    while (running > 0 && curl_multi_perform(multi, &running) == CURLM_OK) {
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, KAbortPollMs, nullptr);
    }
    CURLcode result = CURLE_FAILED_INIT;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

void SetHeaders(TCurlRequest& request, const QString& server)
{
    request.AddHeader("Host: " + server.toUtf8());
    for (const char* line : KFixedHeaderLines)
        request.AddHeader(line);
    curl_easy_setopt(request.Handle(), CURLOPT_HTTPHEADER, request.Headers());
}

// Moves to the child of the current element named `name`, skipping the
// children before it; false when there is none.
bool FindChild(QXmlStreamReader& reader, QStringView name)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == name)
            return true;
        reader.skipCurrentElement();
    }
    return false;
}

// The product's "Version" (and "Date", which is read but not required).
QString ReadProductVersion(QXmlStreamReader& reader, const QString& productIdent)
{
    if (!reader.readNextStartElement() || reader.name() != u"Korvane" || !FindChild(reader, productIdent))
        return {};
    QString version;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Version")
            version = reader.readElementText();
        else
            reader.skipCurrentElement();
    }
    return version;
}

} // namespace

TUpdateServer TUpdateServer::Default() { return {QString::fromUtf8(KAboutUpdateHost), QString()}; }

void SplitVersion(const QString& text, QString& part1, QString& part2, QString& part3, QString& part4)
{
    std::array<QString*, 4> parts = {&part1, &part2, &part3, &part4};
    for (QString* part : parts)
        part->clear();
    qsizetype from = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const qsizetype dot = i + 1 < parts.size() ? text.indexOf(u'.', from) : -1;
        if (dot < 0) {
            *parts[i] = text.mid(from);
            return;
        }
        *parts[i] = text.mid(from, dot - from);
        from = dot + 1;
    }
}

void ParseVersion(const QString& text, int32_t& major, int32_t& minor, int32_t& release, int32_t& build)
{
    QString parts[4];
    SplitVersion(text, parts[0], parts[1], parts[2], parts[3]);
    major = ParseVersionPart(parts[0]);
    minor = ParseVersionPart(parts[1]);
    release = ParseVersionPart(parts[2]);
    build = ParseVersionPart(parts[3]);
}

bool IsNewerVersion(const QString& current, const QString& latest)
{
    std::array<int32_t, 4> c{}, l{};
    ParseVersion(current, c[0], c[1], c[2], c[3]);
    ParseVersion(latest, l[0], l[1], l[2], l[3]);
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] != l[i])
            return static_cast<uint32_t>(l[i]) > static_cast<uint32_t>(c[i]);
    }
    return false;
}

QString ProductIdentOf(const QString& productName)
{
    QString ident = productName;
    ident.remove(u' ');
    return ident;
}

QString DecodeResponseBody(const QByteArray& body)
{
    const qsizetype zero = body.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? body : body.left(zero));
}

QString HttpGetText(const QString& server, const QString& path, const QByteArray& body, bool secure,
                    const THttpOptions& options)
{
    InitCurlOnce();
    TCurlRequest request;
    CURL* curl = request.Handle();
    if (!curl)
        return {};
    const QByteArray url = QByteArray(secure ? "https://" : "http://") + server.toUtf8() + path.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    SetTransport(curl, secure, options);
    SetHeaders(request, server);
    if (!body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    }
    QByteArray response;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    const CURLcode result = Perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK || status != KHttpOk) {
        qDebug().noquote() << "HttpGetText:" << url << curl_easy_strerror(result) << "status" << status;
        return {};
    }
    return DecodeResponseBody(response);
}

QString DownloadUpdateInfo(const TUpdateServer& server, const std::atomic<bool>* abort)
{
    if (server.Host.isEmpty())
        return {};
    return HttpGetText(server.Host, QString::fromUtf16(KUpdateFilePath), {}, true, {server.CaFile, abort});
}

QString GetVersionFromXml(const QString& xmlText, const QString& productIdent)
{
    QXmlStreamReader reader(xmlText);
    const QString version = ReadProductVersion(reader, productIdent);
    // The rest of the document must be well-formed too.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? QString() : version;
}

QString GetLatestVersion(const TUpdateServer& server, const QString& productIdent, const std::atomic<bool>* abort)
{
    return GetVersionFromXml(DownloadUpdateInfo(server, abort), productIdent);
}

QString UpdateMessage(const QString& currentVersion, const QString& latest)
{
    if (latest.isEmpty())
        return QStringLiteral("Не удалось получить последнюю версию");
    const QString advice = IsNewerVersion(currentVersion, latest) ? QStringLiteral("Желательно выполнить обновление.")
                                                                  : QStringLiteral("Обновление не требуется.");
    return QStringLiteral("Последняя доступная версия программы ") + latest + u'\r' + advice;
}

QString GetUpdateMessage(const TUpdateServer& server, const QString& productIdent, const QString& currentVersion)
{
    return UpdateMessage(currentVersion, GetLatestVersion(server, productIdent));
}

TLatestVersionRequest::TLatestVersionRequest(const TUpdateServer& server, const QString& productIdent,
                                             QObject* receiver, std::function<void(const QString&)> onAnswer)
{
    FWorker = std::thread([this, server, productIdent, receiver, onAnswer = std::move(onAnswer)] {
        const QString version = GetLatestVersion(server, productIdent, &FAbort);
        if (FAbort.load())
            return;
        // The receiver outlives the worker (its owner destroys this request
        // first); a posted call to a receiver deleted meanwhile is dropped.
        QMetaObject::invokeMethod(
            receiver, [onAnswer, version] { onAnswer(version); }, Qt::QueuedConnection);
    });
}

TLatestVersionRequest::~TLatestVersionRequest()
{
    FAbort.store(true);
    FWorker.join();
}
