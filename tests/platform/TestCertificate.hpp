/*
 * Generates an EC P-256 key and a self-signed certificate with OpenSSL and writes them as PEM
 * files into a folder made by mkdtemp. The constructor does the whole job and returns early when a
 * checked step fails, so callers ask ok() before they use the file paths. The paths are derived
 * from that one folder, which the destructor deletes.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace testsupport {

// A self-signed certificate for 127.0.0.1 and its key, made for one test in a folder of its own
// and removed with it. `authorityFile()` is the system's certificate bundle with this one added,
// as a client that trusts both would read it.
class TestCertificate {
 public:
  TestCertificate() {
    std::string dir = (std::filesystem::temp_directory_path() / "ombrisk-tls-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so dir holds the real name only after the
    // call. _dir stays empty on failure, which is what the destructor tests.
    if (!::mkdtemp(dir.data())) return;
    _dir = dir;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    if (!key || !cert) return;
    // X.509 counts versions from zero: 2 means v3, the version that allows the extensions added
    // below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from 60 seconds ago, so a clock slightly behind still accepts it, until 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate requires.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      if (!extension) return;
      // X509_add_ext stores a copy, so the extension is still ours to free.
      X509_add_ext(cert.get(), extension, -1);
      X509_EXTENSION_free(extension);
    }
    // The signature covers the fields set above, so it has to come after them.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) return;
    bool written = write(keyFile(), [&](FILE* f) {
      return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    written =
        written && write(certFile(), [&](FILE* f) { return PEM_write_X509(f, cert.get()) == 1; });
    if (!written) return;
    std::ofstream bundle(authorityFile());
    bundle << std::ifstream("/etc/ssl/certs/ca-certificates.crt").rdbuf();
    // Inserting a stream buffer that yields no characters sets failbit, as happens when the system
    // has no such bundle. Clearing it lets our own certificate still be appended.
    bundle.clear();
    bundle << "\n" << std::ifstream(certFile()).rdbuf();
    _ok = bool(bundle);
  }
  ~TestCertificate() {
    if (!_dir.empty()) std::filesystem::remove_all(_dir);
  }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  bool ok() const { return _ok; }
  std::string certFile() const { return (_dir / "cert.pem").string(); }
  std::string keyFile() const { return (_dir / "key.pem").string(); }
  std::string authorityFile() const { return (_dir / "trusted.pem").string(); }

 private:
  template <class Write>
  static bool write(const std::string& path, Write&& what) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = what(f);
    // Buffered data may reach the disk only at fclose, so its result counts too. It runs first in
    // the expression, so the file is closed even when the writer failed.
    return std::fclose(f) == 0 && ok;
  }

  std::filesystem::path _dir;
  bool _ok = false;
};

}  // namespace testsupport
