/*
 * Reads both PEM files and checks them with OpenSSL before the server starts. The first
 * certificate must parse, and the key must parse without a passphrase and match it. A certificate
 * outside its dates only sets the warning. The PEM text is returned as read, so any intermediate
 * certificates pass through unparsed.
 */
#include "serve/tls_files.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

#include "config/file_system.h"

namespace qk::host {
namespace {

// Takes the earliest queued error and drops the rest; an empty queue is reported as missing PEM
// data.
std::string OpenSslReason() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (!code) return "no PEM data found";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

}  // namespace

TlsFiles LoadTlsFiles(const std::string& cert_path, const std::string& key_path,
                      std::string* warning) {
  TlsFiles files;
  files.cert_pem = config::FileSystem::Default().ReadFile(cert_path);
  files.key_pem = config::FileSystem::Default().ReadFile(key_path);
  // Clears errors left by earlier calls on this thread, so a reason given below names this parse.
  ERR_clear_error();

  std::unique_ptr<BIO, decltype(&BIO_free)> cert_bio(
      BIO_new_mem_buf(files.cert_pem.data(), static_cast<int>(files.cert_pem.size())), &BIO_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr), &X509_free);
  if (!cert)
    throw std::runtime_error(cert_path + " is not a PEM certificate (" + OpenSslReason() + ")");

  std::unique_ptr<BIO, decltype(&BIO_free)> key_bio(
      BIO_new_mem_buf(files.key_pem.data(), static_cast<int>(files.key_pem.size())), &BIO_free);
  // An empty passphrase callback: an encrypted key fails here instead of
  // prompting on a terminal.
  pem_password_cb* no_passphrase = [](char*, int, int, void*) { return 0; };
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(key_bio.get(), nullptr, no_passphrase, nullptr), &EVP_PKEY_free);
  if (!key)
    throw std::runtime_error(key_path + " is not an unencrypted PEM private key (" +
                             OpenSslReason() + ")");
  // Errors from the check are cleared so they do not become the reason for a later failure.
  if (X509_check_private_key(cert.get(), key.get()) != 1) {
    ERR_clear_error();
    throw std::runtime_error(key_path + " is not the private key of the certificate in " +
                             cert_path);
  }
  // X509_cmp_current_time is negative for a time before now and positive for one after. A past end
  // date or a future start date sets the warning, and the files are returned anyway.
  if (X509_cmp_current_time(X509_get0_notAfter(cert.get())) < 0)
    *warning = "the certificate in " + cert_path + " has expired: clients will refuse it";
  else if (X509_cmp_current_time(X509_get0_notBefore(cert.get())) > 0)
    *warning = "the certificate in " + cert_path + " is not valid yet: clients will refuse it";
  return files;
}

bool TlsAvailable() { return true; }

}  // namespace qk::host
