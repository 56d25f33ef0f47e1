/*
 * Verifies a DER certificate chain with OpenSSL against a store filled from one CA file. The first
 * certificate becomes the leaf to verify, and the later ones only help to build the path to a CA.
 * Each failure along the way yields false, and all OpenSSL objects live for a single call.
 */
#include "UTlsChainChecks.h"

#include <QFile>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

bool IsChainTrustedByExtraCa(const QList<QByteArray> &ADerChain, const QString &AHost,
                             const QString &ACaFile)
{
    if (ADerChain.isEmpty() || AHost.isEmpty())
        return false;
    X509_STORE *store = X509_STORE_new();
    X509_STORE_CTX *context = X509_STORE_CTX_new();
    STACK_OF(X509) *untrusted = sk_X509_new_null();
    X509 *leaf = nullptr;
    bool trusted = false;
    // Runs once; a break at any step skips to the shared cleanup with trusted still false.
    do {
        if (store == nullptr || context == nullptr || untrusted == nullptr)
            break;
        if (X509_STORE_load_locations(store, QFile::encodeName(ACaFile).constData(), nullptr) != 1)
            break;
        bool read = true;
        for (qsizetype i = 0; i < ADerChain.size(); ++i) {
            // d2i_X509 advances the pointer it is given, so it gets a local one.
            const auto *bytes = reinterpret_cast<const unsigned char *>(ADerChain[i].constData());
            X509 *certificate = d2i_X509(nullptr, &bytes, static_cast<long>(ADerChain[i].size()));
            if (certificate == nullptr) {
                read = false;
                break;
            }
            if (i == 0)
                leaf = certificate;
            else
                sk_X509_push(untrusted, certificate);
        }
        // If the second of three certificates is unreadable, leaf is already set and is freed
        // below.
        if (!read || leaf == nullptr)
            break;
        if (X509_STORE_CTX_init(context, store, leaf, untrusted) != 1)
            break;
        X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context);
        // A server's certificate, as the system's verification asks.
        if (X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER) != 1)
            break;
        const QByteArray host = AHost.toUtf8();
        // An address is checked as an IP address, any other name as a host name.
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) != 1
            && X509_VERIFY_PARAM_set1_host(param, host.constData(), host.size()) != 1)
            break;
        // Errors can return a negative value, so only exactly 1 counts as trusted.
        trusted = X509_verify_cert(context) == 1;
    } while (false);
    if (leaf != nullptr)
        X509_free(leaf);
    // Frees the stack together with the certificates pushed on it; the leaf was never in it.
    if (untrusted != nullptr)
        sk_X509_pop_free(untrusted, X509_free);
    if (context != nullptr)
        X509_STORE_CTX_free(context);
    if (store != nullptr)
        X509_STORE_free(store);
    return trusted;
}
