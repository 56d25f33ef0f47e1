/*
 * Makes a throwaway certificate authority and a server certificate signed by it, and returns both
 * with the server's private key as PEM text. NewCert fills in the common fields, AddExtension adds
 * the X.509 extensions, and the signature comes last because it covers everything set before it.
 * The authority's own key is freed without being returned.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

QByteArray Pem(int (*AWrite)(BIO *, void *), void *AObject)
{
    BIO *bio = BIO_new(BIO_s_mem());
    AWrite(bio, AObject);
    char *data = nullptr;
    // The data pointer belongs to the BIO, so the bytes are copied before it is freed.
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray result(data, static_cast<qsizetype>(size));
    BIO_free(bio);
    return result;
}

int WriteCert(BIO *ABio, void *ACert)
{
    return PEM_write_bio_X509(ABio, static_cast<X509 *>(ACert));
}
int WriteKey(BIO *ABio, void *AKey)
{
    return PEM_write_bio_PrivateKey(ABio, static_cast<EVP_PKEY *>(AKey), nullptr, nullptr, 0,
                                    nullptr, nullptr);
}

void AddExtension(X509 *ACert, X509 *AIssuer, int ANid, const char *AValue)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context names issuer and subject, from which OpenSSL works out values such as "hash" and
    // "keyid".
    X509V3_set_ctx(&ctx, AIssuer, ACert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &ctx, ANid, AValue);
    if (!extension)
        throw std::runtime_error("bad extension");
    // X509_add_ext stores a copy, so the extension is still freed here; -1 appends it.
    X509_add_ext(ACert, extension, -1);
    X509_EXTENSION_free(extension);
}

X509 *NewCert(EVP_PKEY *AKey, const char *ACommonName, long ASerial)
{
    X509 *cert = X509_new();
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ASerial);
    // Valid from an hour ago until 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, AKey);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(ACommonName), -1, -1, 0);
    return cert;
}

} // namespace

TTestCertificates TTestCertificates::Make(const QStringList &AServerNames, bool AIsServerExpired)
{
    EVP_PKEY *caKey = EVP_EC_gen("P-256");
    EVP_PKEY *serverKey = EVP_EC_gen("P-256");
    X509 *ca = NewCert(caKey, "Test CA", 1);
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Has to be there before the server's "keyid" extension, which takes this identifier from the
    // issuer.
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, caKey, EVP_sha256());

    X509 *server = NewCert(serverKey, "test server", 2);
    if (AIsServerExpired) {
        // Moves the window to between two hours and one hour ago, so the certificate has already
        // expired.
        X509_gmtime_adj(X509_getm_notBefore(server), -2 * 3600);
        X509_gmtime_adj(X509_getm_notAfter(server), -3600);
    }
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    AddExtension(server, ca, NID_basic_constraints, "CA:FALSE");
    AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
    AddExtension(server, ca, NID_authority_key_identifier, "keyid");
    AddExtension(server, ca, NID_subject_alt_name,
                 AServerNames.join(QLatin1Char(',')).toLatin1().constData());
    X509_sign(server, caKey, EVP_sha256());

    TTestCertificates result{Pem(&WriteCert, ca), Pem(&WriteCert, server),
                             Pem(&WriteKey, serverKey)};
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    return result;
}
