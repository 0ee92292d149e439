#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString RunOpenssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("openssl %1: %2")
            .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

QString MakeCa(const QString& key, const QString& cert, const QString& name)
{
    return RunOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       key, "-out", cert, "-days", "2", "-subj", "/CN=" + name});
}

} // namespace

TTestCertificates::TTestCertificates(const QString& folder)
{
    const QDir dir(folder);
    CaFile = dir.filePath("ca.pem");
    OtherCaFile = dir.filePath("other-ca.pem");
    CertFile = dir.filePath("server.pem");
    KeyFile = dir.filePath("server.key");
    const QString csr = dir.filePath("server.csr");
    const QString extensions = dir.filePath("server.ext");
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0) {
        Error = "cannot write " + extensions;
        return;
    }
    ext.close();
    for (const QString& step :
         {MakeCa(dir.filePath("ca.key"), CaFile, "Taluvo test CA"),
          MakeCa(dir.filePath("other-ca.key"), OtherCaFile, "Other test CA"),
          RunOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", KeyFile,
                      "-out", csr, "-subj", "/CN=localhost"}),
          RunOpenssl({"x509", "-req", "-in", csr, "-CA", CaFile, "-CAkey", dir.filePath("ca.key"), "-CAcreateserial",
                      "-out", CertFile, "-days", "2", "-extfile", extensions})}) {
        if (!step.isEmpty()) {
            Error = step;
            return;
        }
    }
}

TTestServer::TTestServer(TTestHandler handler, const QString& certFile, const QString& keyFile)
    : FHandler(std::move(handler))
{
    // A client that gave up must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (!certFile.isEmpty()) {
        FContext = SSL_CTX_new(TLS_server_method());
        if (!FContext || SSL_CTX_use_certificate_chain_file(FContext, certFile.toLocal8Bit().constData()) != 1 ||
            SSL_CTX_use_PrivateKey_file(FContext, keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            return;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return;
    }
    FListener = listener;
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
}

TTestServer::~TTestServer()
{
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    for (int connection : FHeldConnections)
        close(connection);
    if (FListener >= 0)
        close(FListener);
    SSL_CTX_free(FContext);
}

QString TTestServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

std::vector<std::string> TTestServer::Requests() const
{
    std::lock_guard lock(FMutex);
    return FRequests;
}

std::string TTestServer::Response(const std::string& status, const std::string& body, const std::string& headers)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           headers + "\r\n" + body;
}

void TTestServer::Serve()
{
    while (!FStop) {
        pollfd listening{FListener, POLLIN, 0};
        if (poll(&listening, 1, 50) <= 0)
            continue;
        const int connection = accept(FListener, nullptr, nullptr);
        if (connection >= 0)
            Handle(connection);
    }
}

void TTestServer::Handle(int connection)
{
    timeval timeout{10, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    SSL* ssl = nullptr;
    if (FContext) {
        ssl = SSL_new(FContext);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            close(connection);
            return;
        }
    }
    auto receive = [&](char* data, int size) {
        return ssl ? SSL_read(ssl, data, size) : int(read(connection, data, size));
    };
    auto send = [&](const std::string& text) {
        return ssl ? SSL_write(ssl, text.data(), int(text.size())) : int(write(connection, text.data(), text.size()));
    };
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const int count = receive(buffer, sizeof(buffer));
        if (count <= 0)
            break;
        head.append(buffer, size_t(count));
    }
    {
        std::lock_guard lock(FMutex);
        FRequests.push_back(head);
    }
    const std::optional<std::string> answer = FHandler(head);
    if (!answer) {
        // Held open, unanswered, until the server stops.
        FHeldConnections.push_back(connection);
        SSL_free(ssl);
        return;
    }
    send(*answer);
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    close(connection);
}
