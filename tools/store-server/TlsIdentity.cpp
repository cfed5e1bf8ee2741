/*
 * Builds a short-lived certificate authority and a server certificate signed by it, entirely in
 * memory, and turns certificates and keys into PEM text. Make runs the same sequence for both:
 * key, certificate fields, extensions, signature. The authority comes first because the server
 * certificate takes its issuer name and key identifier from it. Failures in the checked steps
 * surface as a runtime_error that names the step.
 */
#include "tools/store-server/TlsIdentity.hpp"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace store {
namespace {

constexpr long kValiditySeconds = 7L * 24 * 60 * 60;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("cannot make the TLS identity: ") + what);
}

PrivateKey NewKey() {
    PrivateKey key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

// The context names issuer and subject because values such as "hash" and "keyid:always" are
// computed from those certificates. The subject's public key must therefore be set already, and
// the issuer must already carry its own key identifier. X509_add_ext stores a copy, so the
// extension is freed here; -1 appends it.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`; a null issuer makes it self-signed.
Certificate NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer) {
    Certificate certificate(X509_new());
    Check(certificate != nullptr, "certificate");
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    BIGNUM* serial = BN_new();
    // 63 random bits keep the serial within eight bytes and tell certificates of different runs
    // apart.
    BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate.get()));
    BN_free(serial);
    // An hour of slack for clocks that differ a little.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    // Counted from now, like the start: 604800 seconds ahead, so the whole window is seven days
    // and one hour.
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("ringfall-store"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // For a self-signed certificate the issuer is its own subject, so both name entries must be in
    // place before this copy.
    X509_set_issuer_name(certificate.get(),
                         issuer != nullptr ? X509_get_subject_name(issuer) : name);
    return certificate;
}

// Must come after the last field and extension, since the signature covers them. X509_sign returns
// the signature's size, or 0 on failure.
void Sign(X509* certificate, EVP_PKEY* issuerKey) {
    Check(X509_sign(certificate, issuerKey, EVP_sha256()) > 0, "signature");
}

// `write` gets the memory BIO and returns 1 on success, as the PEM_write_bio functions do.
template <typename Write>
std::string ToPem(Write write) {
    BIO* memory = BIO_new(BIO_s_mem());
    Check(memory != nullptr && write(memory) == 1, "PEM encoding");
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory, &data);
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(memory);
    return pem;
}

}  // namespace

TlsIdentity TlsIdentity::Make(const std::string& subjectAltNames) {
    TlsIdentity identity;
    identity.caKey = NewKey();
    identity.caCertificate =
        NewCertificate(identity.caKey.get(), "ringfall-store test CA", nullptr);
    X509* ca = identity.caCertificate.get();
    // The authority is its own issuer here. CA:TRUE and keyCertSign are what let a verifier accept
    // it as the signer of another certificate.
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    Sign(ca, identity.caKey.get());

    identity.serverKey = NewKey();
    identity.serverCertificate = NewCertificate(identity.serverKey.get(), "ringfall-store", ca);
    X509* server = identity.serverCertificate.get();
    AddExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
    AddExtension(server, ca, NID_subject_key_identifier, "hash");
    // Copies the authority's subject key identifier, which was added above; "always" makes a
    // missing one an error.
    AddExtension(server, ca, NID_authority_key_identifier, "keyid:always");
    // Clients match the host they connect to against these names, so each host name or address in
    // use has to be listed.
    AddExtension(server, ca, NID_subject_alt_name, subjectAltNames.c_str());
    // The certificate holds the server's public key but is signed with the authority's private
    // key.
    Sign(server, identity.caKey.get());
    return identity;
}

std::string CertificatePem(X509* certificate) {
    return ToPem([certificate](BIO* out) { return PEM_write_bio_X509(out, certificate); });
}

std::string PrivateKeyPem(EVP_PKEY* key) {
    return ToPem([key](BIO* out) {
        // A null cipher and no passphrase write the key unencrypted.
        return PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

}  // namespace store
