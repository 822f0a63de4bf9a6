#pragma once

#include <httplib.h>

#include <string>

#include "server/Options.hpp"

typedef struct ssl_ctx_st SSL_CTX;

namespace server {

class Service;

// The HTTP side of the service on cpp-httplib: it parses requests, hands them to the Service and
// writes the replies. Each connection is served with bounds of its own: a whole request must
// arrive within the request time-out and within a byte budget (headers and the largest body),
// so a client that trickles a byte a second is cut off; silence, writes and idle kept
// connections have time-outs too. With a certificate and key it speaks HTTPS only.
class HttpFront : public httplib::Server {
 public:
  HttpFront(Service& service, const server::Options& options);
  ~HttpFront() override;

  // Loads the certificate chain and key; false with `error` set when they do not work.
  bool useTls(const std::string& certFile, const std::string& keyFile, std::string& error);
  // Binds to the address (port 0: any free port); returns the port, or -1.
  int bindTo(const std::string& host, int port);
  // Serves until stop(); call after bindTo.
  bool serve() { return listen_after_bind(); }

 private:
  bool process_and_close_socket(socket_t sock) override;

  Service& _service;
  const server::Options& _options;
  SSL_CTX* _tls = nullptr;
};

}  // namespace server
