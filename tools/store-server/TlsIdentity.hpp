#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace store {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using PrivateKey = std::unique_ptr<EVP_PKEY, KeyFree>;

// A certificate authority made for one run and a server certificate it signed.
struct TlsIdentity {
    PrivateKey caKey;
    Certificate caCertificate;
    PrivateKey serverKey;
    Certificate serverCertificate;

    // `subjectAltNames` in OpenSSL's form, e.g. "DNS:localhost,IP:127.0.0.1".
    static TlsIdentity Make(const std::string& subjectAltNames);
};

std::string CertificatePem(X509* certificate);
std::string PrivateKeyPem(EVP_PKEY* key);

}  // namespace store
