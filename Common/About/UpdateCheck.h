// The update check of the About box, without widgets: version strings, the
// HTTPS request for the maker's update file, reading this product's latest
// version from it, the message of an on-demand check, and one request run on
// a worker thread.
//
// Threading: every function may run on any thread; TLatestVersionRequest
// delivers its answer on the thread of its receiver (the main thread).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// The update file's path on the maker's server.
inline constexpr char16_t KUpdateFilePath[] = u"/uploads/files_plain/BrenvikLatestVersion.xml";

// Where the update file is fetched from.
struct TUpdateServer
{
    // "host" or "host:port"; empty means that no request is made at all.
    QString Host;
    // A CA bundle to verify the server against; empty: the system's CA store.
    QString CaFile;

    // The build's setting: the maker's host (empty unless configured) and the
    // system's CA store.
    static TUpdateServer Default();
};

// The text before the first ".", before the second, before the third, and
// the rest (further dots included); parts after a missing dot stay empty.
void SplitVersion(const QString& text, QString& part1, QString& part2, QString& part3, QString& part4);
// Each part of SplitVersion read as a decimal integer after trimming blanks;
// a part that is not one reads 0.
void ParseVersion(const QString& text, int32_t& major, int32_t& minor, int32_t& release, int32_t& build);
// True when latest is higher than current: the parts compared in order as
// unsigned 32-bit numbers (a negative part compares as a large number).
bool IsNewerVersion(const QString& current, const QString& latest);

// The name of a product's element in the update file: the name without blanks.
QString ProductIdentOf(const QString& productName);

// A response body as text: the bytes up to the first zero byte, as UTF-8.
QString DecodeResponseBody(const QByteArray& body);

struct THttpOptions
{
    // CA bundle for the TLS verification; empty: the system's CA store.
    QString CaFile;
    // Polled during the transfer; true abandons the request.
    const std::atomic<bool>* Abort = nullptr;
};

// One HTTP(S) GET (POST when body is not empty) of path from server, with the
// update check's fixed request header lines. HTTPS (secure) verifies the
// peer and its name; redirects (at most three) are followed to HTTPS only.
// Connect time-out 3 s, whole request 5 s. The text is the body of a 200
// answer (DecodeResponseBody); any failure, any other status or an abort
// gives an empty text.
QString HttpGetText(const QString& server, const QString& path, const QByteArray& body, bool secure,
                    const THttpOptions& options = {});

// The update file's text from the server; empty on any failure or an empty host.
QString DownloadUpdateInfo(const TUpdateServer& server, const std::atomic<bool>* abort = nullptr);
// The "Version" text of the product's element in the update file; empty when
// the text is not XML (external entities are never read), its root is not
// "Korvane", or the product or its "Version" is missing.
QString GetVersionFromXml(const QString& xmlText, const QString& productIdent);
// DownloadUpdateInfo, then GetVersionFromXml; empty when anything failed.
QString GetLatestVersion(const TUpdateServer& server, const QString& productIdent,
                         const std::atomic<bool>* abort = nullptr);
// The text of an on-demand check for a latest version already fetched (empty:
// it could not be fetched).
QString UpdateMessage(const QString& currentVersion, const QString& latest);
// GetLatestVersion, then UpdateMessage.
QString GetUpdateMessage(const TUpdateServer& server, const QString& productIdent, const QString& currentVersion);

// GetLatestVersion on a worker thread. The answer is posted to the receiver's
// thread and handed to onAnswer there; the receiver must outlive the request
// (a posted answer whose receiver was deleted meanwhile is dropped).
// Destroying the request abandons it: the transfer is aborted and the
// destructor waits for the worker, which sees the abort within 50 ms.
class TLatestVersionRequest
{
public:
    TLatestVersionRequest(const TUpdateServer& server, const QString& productIdent, QObject* receiver,
                          std::function<void(const QString&)> onAnswer);
    TLatestVersionRequest(const TLatestVersionRequest&) = delete;
    TLatestVersionRequest& operator=(const TLatestVersionRequest&) = delete;
    ~TLatestVersionRequest();

private:
    std::atomic<bool> FAbort{false};
    std::thread FWorker;
};
