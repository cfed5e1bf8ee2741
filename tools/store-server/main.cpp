/*
 * Starts a store server on the loopback address, over HTTP or HTTPS, and keeps it serving until a
 * stop signal. main blocks the stop signals, parses the options and hands both to Run, which
 * builds the shared state, binds, announces the address and then serves. Run has no normal return:
 * either its stopper thread ends the process with status 0, or an exception reaches main and
 * becomes status 1 or 2.
 */
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <thread>

#include "tools/store-server/Api.hpp"
#include "tools/store-server/Options.hpp"
#include "tools/store-server/TlsIdentity.hpp"

namespace {

// Enough workers for a client's 20 keep-alive connections and some to spare for delayed
// answers and control calls.
constexpr std::size_t kWorkerThreads = 64;
// cpp-httplib listens with a backlog of 5: a client opening its 20 connections at once would
// see SYNs dropped and retried a second later.
constexpr int kListenBacklog = 256;
// The CA file written for a --tls run, removed again when the server stops.
std::string caFilePath;

// Strips line ends only from the end: "abc\r\n" gives "abc", while spaces and inner line breaks
// stay in the token. A file of nothing but line ends counts as empty.
std::string ReadToken(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read the token file " + file);
    std::string token((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    if (token.empty()) throw std::invalid_argument("the token file " + file + " is empty");
    return token;
}

std::string WriteCaFile(const std::string& pem) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/ringfall-store-ca-XXXXXX.pem";
    // The 4 is the length of ".pem", which mkstemps keeps while it replaces the X's in path
    // itself, so path then names the real file.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0 || write(fd, pem.data(), pem.size()) != static_cast<ssize_t>(pem.size())) {
        throw std::runtime_error("cannot write the CA file " + path);
    }
    close(fd);
    return path;
}

std::unique_ptr<httplib::Server> MakeServer(const store::Options& options) {
    if (options.tls) {
        const auto identity = store::TlsIdentity::Make("DNS:localhost,IP:127.0.0.1,IP:::1");
        // Kept in the global so that both the stopper thread and main's error handler can remove
        // the file.
        caFilePath = WriteCaFile(store::CertificatePem(identity.caCertificate.get()));
        return std::make_unique<httplib::SSLServer>(identity.serverCertificate.get(),
                                                    identity.serverKey.get());
    }
    if (!options.certFile.empty()) {
        return std::make_unique<httplib::SSLServer>(options.certFile.c_str(),
                                                    options.keyFile.c_str());
    }
    return std::make_unique<httplib::Server>();
}

int Run(const store::Options& options, const sigset_t& stopSignals) {
    std::optional<std::string> token;
    if (!options.tokenFile.empty()) token = ReadToken(options.tokenFile);
    store::Store store(options.root, options.pageSize);
    // The lambda refers to store, which is declared first and so outlives sessions.
    store::UploadSessions sessions([&store] { return store.NewStagingFile(); });
    store::Faults faults;
    for (const auto& rule : options.faults) faults.Add(rule);
    store::Stats stats;
    store::StopSignal stop;

    auto server = MakeServer(options);
    // The TLS constructors do not throw on a bad certificate or key; the failure shows only here.
    if (!server->is_valid()) throw std::runtime_error("cannot set up TLS with the given files");
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(1000000);
    server->set_payload_max_length(options.uploadLimit);
    int listening = -1;
    // This callback replaces the library's default socket options, so address reuse is set here.
    // It also keeps the descriptor for the listen call below.
    server->set_socket_options([&listening](int fd) {
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listening = fd;
    });
    store::Api api(store, sessions, faults, stats, stop, token, options.uploadLimit);
    api.Install(*server);

    // Port 0 takes any free port, and the number printed below is the one obtained. A failed bind
    // gives -1 either way.
    const int port = options.port == 0 ? server->bind_to_any_port("127.0.0.1")
                     : server->bind_to_port("127.0.0.1", options.port) ? options.port
                                                                       : -1;
    // A second listen on the bound socket raises its backlog.
    if (port < 0 || listen(listening, kListenBacklog) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    const bool https = options.tls || !options.certFile.empty();
    // std::endl flushes, so a program reading this through a pipe gets the address at once.
    std::cout << "listening on " << (https ? "https" : "http") << "://127.0.0.1:" << port
              << std::endl;
    if (options.tls) std::cout << caFilePath << std::endl;

    // A stop request ends the process at once: delayed answers and idle keep-alive
    // connections are not waited for.
    std::thread stopper([&stopSignals, &stop] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        stop.Raise();
        if (!caFilePath.empty()) unlink(caFilePath.c_str());
        // _exit runs no destructors, so worker threads never see Run's locals torn down; hence the
        // CA file is removed by hand first.
        _exit(0);
    });
    // Detached because destroying a joinable thread, as when Run throws below, would terminate the
    // process.
    stopper.detach();
    server->listen_after_bind();
    throw std::runtime_error("the server stopped listening");
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);
    // Blocked before any thread starts, so that only the stopper thread receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        const auto options = store::ParseOptions(argc, argv);
        if (!options) return 0;
        return Run(*options, stopSignals);
    } catch (const std::invalid_argument& failure) {
        // This handler must come before the general one, which would also match invalid_argument.
        std::cerr << "ringfall-store: " << failure.what() << "\n(see ringfall-store --help)\n";
        return 2;
    } catch (const std::exception& failure) {
        if (!caFilePath.empty()) unlink(caFilePath.c_str());
        std::cerr << "ringfall-store: " << failure.what() << "\n";
        return 1;
    }
}
