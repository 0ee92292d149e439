// A small HTTP(S) server on loopback for the update-check tests, and the
// certificates it serves with, made by the openssl tool.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

// In the ThreadSanitizer build, an exchange in which the server holds a TLS
// connection open unanswered is reported as a race on the request list,
// although the server and the test both take its mutex: the sanitizer stops
// seeing the test thread's lock in that exchange (OpenSSL is not instrumented).
// Those tests skip themselves there and run in every other build.
#if defined(__SANITIZE_THREAD__)
#define SKIP_HELD_TLS_EXCHANGE_UNDER_TSAN()                                                                            \
    GTEST_SKIP() << "held-open TLS exchange: not analysable by ThreadSanitizer with uninstrumented OpenSSL"
#else
#define SKIP_HELD_TLS_EXCHANGE_UNDER_TSAN() (void)0
#endif

// In a folder: a CA (CaFile), a server certificate signed by it with the
// names IP:127.0.0.1 and DNS:localhost (CertFile, KeyFile), and a second CA
// that signed nothing (OtherCaFile). Error is empty when all were made.
struct TTestCertificates
{
    explicit TTestCertificates(const QString& folder);

    QString CaFile, OtherCaFile, CertFile, KeyFile;
    QString Error;
};

// The answer to a request head (request line and header lines): the whole
// raw HTTP response, or nullopt to hold the connection open without answering.
using TTestHandler = std::function<std::optional<std::string>(const std::string& head)>;

// Serves on 127.0.0.1 at a free port, one connection at a time, on its own
// thread; TLS when a certificate is given, plain HTTP otherwise.
class TTestServer
{
public:
    explicit TTestServer(TTestHandler handler, const QString& certFile = {}, const QString& keyFile = {});
    TTestServer(const TTestServer&) = delete;
    TTestServer& operator=(const TTestServer&) = delete;
    ~TTestServer();

    bool IsListening() const { return FListener >= 0; }
    int Port() const { return FPort; }
    // "127.0.0.1:port"
    QString Host() const;
    // The heads of the requests read so far.
    std::vector<std::string> Requests() const;

    // A response with the given status line tail ("200 OK"), extra header
    // lines (each ending with CR LF) and body.
    static std::string Response(const std::string& status, const std::string& body, const std::string& headers = {});

private:
    void Serve();
    void Handle(int connection);

    TTestHandler FHandler;
    SSL_CTX* FContext = nullptr;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    std::vector<std::string> FRequests;
    std::vector<int> FHeldConnections;
    std::thread FThread;
};
