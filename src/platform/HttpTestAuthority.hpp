#pragma once

#include <string>

namespace platform {

// HTTPS requests started from now on trust the certificates of this PEM file instead of the
// system's store; every check stays on. For tests against a loopback server with a certificate
// of their own; empty restores the system's store.
void setTestCertificateAuthority(std::string pemFile);

}  // namespace platform
