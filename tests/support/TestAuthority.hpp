/*
 * Builds X.509 certificates in memory with OpenSSL and writes them out for a TLS server and its
 * client. The constructor makes the authority's key and certificate, and issue() signs with that
 * pair, so a client trusting certificateFile() can verify what the same object issued. Both follow
 * one order: fill in the fields, set the issuer, add the extensions, sign last, since the
 * signature covers the rest. The authority's key stays in memory, and failures to make a key,
 * build an extension, sign or write a file throw std::runtime_error.
 */
#pragma once
// A throwaway certificate authority for tests and benches: a fresh P-256 key and a self-signed CA
// certificate in a folder, and server certificates it signs for given host names or addresses
// (subjectAltName), each valid from an hour ago for a day. Everything is written as PEM files.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvtest {

class TestAuthority {
public:
    // Paths only; the key and certificate objects are freed when issue() returns.
    struct Issued {
        std::string certificateFile, keyFile;
    };

    // Writes <folder>/<file>.crt (the authority's certificate, the file a client trusts).
    TestAuthority(const std::filesystem::path& folder, const std::string& file, const std::string& name = "Test CA")
        : folder_(folder), key_(newKey()), cert_(X509_new(), X509_free) {
        std::filesystem::create_directories(folder_);
        X509* c = cert_.get();
        fill(c, name, key_.get());
        // Issuer equal to subject is what makes it self-signed. This copies the name, so it must
        // follow fill().
        X509_set_issuer_name(c, X509_get_subject_name(c));
        // The certificate acts as its own issuer here. The "hash" identifier is computed from the
        // public key, which fill() has already set.
        extend(c, c, {{NID_basic_constraints, "critical,CA:TRUE"},
                      {NID_key_usage, "critical,keyCertSign,cRLSign"},
                      {NID_subject_key_identifier, "hash"}});
        // X509_sign returns the signature's size, so success is any positive number, not 1.
        if (X509_sign(c, key_.get(), EVP_sha256()) <= 0) throw std::runtime_error("cannot sign the CA certificate");
        certificateFile_ = writeCertificates(file, {c});
    }

    const std::string& certificateFile() const { return certificateFile_; }

    // A server certificate for `names` (DNS names, or numeric addresses as IP entries) signed by
    // this authority: <file>.crt and its key <file>.key.
    Issued issue(const std::string& file, const std::vector<std::string>& names) const {
        // A new key for each certificate; after the return its only copy is the key file.
        auto key = newKey();
        std::unique_ptr<X509, decltype(&X509_free)> leaf(X509_new(), X509_free);
        X509* c = leaf.get();
        fill(c, names.empty() ? std::string("server") : names.front(), key.get());
        // Must match the authority's subject exactly, or a verifier cannot link the two.
        X509_set_issuer_name(c, X509_get_subject_name(cert_.get()));
        std::string alt;
        // Names "a" and "b" become "DNS:a,DNS:b"; a numeric address gets "IP:" because clients
        // match addresses against IP entries.
        for (const auto& n : names) alt += (alt.empty() ? "" : ",") + std::string(isAddress(n) ? "IP:" : "DNS:") + n;
        // "keyid:always" copies the authority's subject key identifier, so it fails unless the
        // constructor has added that one.
        std::vector<std::pair<int, std::string>> ext = {{NID_basic_constraints, "critical,CA:FALSE"},
                                                        {NID_key_usage, "critical,digitalSignature"},
                                                        {NID_ext_key_usage, "serverAuth"},
                                                        {NID_subject_key_identifier, "hash"},
                                                        {NID_authority_key_identifier, "keyid:always"}};
        // With no names the extension is left out altogether.
        if (!alt.empty()) ext.emplace_back(NID_subject_alt_name, alt);
        extend(c, cert_.get(), ext);
        if (X509_sign(c, key_.get(), EVP_sha256()) <= 0) throw std::runtime_error("cannot sign a certificate");
        Issued out;
        out.certificateFile = writeCertificates(file, {c});
        out.keyFile = (folder_ / (file + ".key")).string();
        std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(out.keyFile.c_str(), "w"), std::fclose);
        // No cipher and no passphrase are given, so the key is written unencrypted and a server
        // can load it without a prompt.
        if (!f || PEM_write_PrivateKey(f.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
            throw std::runtime_error("cannot write " + out.keyFile);
        return out;
    }

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

    static Key newKey() {
        Key k(EVP_EC_gen("P-256"), EVP_PKEY_free);
        if (!k) throw std::runtime_error("cannot make a key");
        return k;
    }
    static bool isAddress(const std::string& text) {
        // Sixteen bytes hold an IPv6 address, the larger of the two forms.
        unsigned char buf[16];
        return inet_pton(AF_INET, text.c_str(), buf) == 1 || inet_pton(AF_INET6, text.c_str(), buf) == 1;
    }
    static void fill(X509* c, const std::string& commonName, EVP_PKEY* key) {
        // Versions count from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(c, 2);
        unsigned char serial[8];
        RAND_bytes(serial, sizeof serial);
        // Clearing the top bit keeps the serial a positive number within eight bytes.
        serial[0] &= 0x7F;
        BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c));
        // The serial was copied into the certificate, so the number is freed here.
        BN_free(bn);
        // Starting an hour back tolerates a peer whose clock runs a little behind.
        X509_gmtime_adj(X509_getm_notBefore(c), -3600);
        X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
        X509_set_pubkey(c, key);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    }
    static void extend(X509* c, X509* issuer, const std::vector<std::pair<int, std::string>>& ext) {
        X509V3_CTX ctx;
        // The context tells the extension builder whose key to hash and whose identifier to copy.
        X509V3_set_ctx(&ctx, issuer, c, nullptr, nullptr, 0);
        for (const auto& [nid, value] : ext) {
            X509_EXTENSION* e = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value.c_str());
            if (!e) throw std::runtime_error("bad certificate extension " + value);
            X509_add_ext(c, e, -1);
            // X509_add_ext stores a copy, so this one is still ours to free.
            X509_EXTENSION_free(e);
        }
    }
    // Replaces an existing file of that name and writes the certificates in the given order.
    std::string writeCertificates(const std::string& file, const std::vector<X509*>& certs) const {
        const std::string path = (folder_ / (file + ".crt")).string();
        std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(path.c_str(), "w"), std::fclose);
        if (!f) throw std::runtime_error("cannot write " + path);
        for (X509* c : certs)
            if (PEM_write_X509(f.get(), c) != 1) throw std::runtime_error("cannot write " + path);
        return path;
    }

    std::filesystem::path folder_;
    Key key_;
    std::unique_ptr<X509, decltype(&X509_free)> cert_;
    std::string certificateFile_;
};

} // namespace kvtest
