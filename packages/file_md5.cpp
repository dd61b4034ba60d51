// SPDX-License-Identifier: MIT
// The MD5 sum of a file (see file_md5.h).
#include "packages/file_md5.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/kernel/fd_io.h"
#include "platform/kernel/regular_file.h"
#include "platform/kernel/safe_file.h"

namespace {

// Lets the unique_ptr below free the context on every return, the early failure ones included.
struct FreeContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

constexpr size_t chunk_size = 64 * 1024;

}  // namespace

std::string file_md5(const std::string& path) {
    const OpenFile file(open_regular_file(path));
    const int fd = file.fd();
    if (fd < 0) {
        return {};
    }
    const std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        return {};
    }
    // On the heap: the caller may be a thread with a small stack.
    std::vector<unsigned char> buffer(chunk_size);
    ssize_t count = 0;
    // A count of 0 ends the loop at the end of the file and a negative one on a failed read, which
    // the check after the loop tells apart.
    while ((count = read_some(fd, buffer.data(), buffer.size())) > 0) {
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(count)) != 1) {
            return {};
        }
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // A read that failed part-way must give no sum: finishing the digest would give a
    // valid-looking MD5 of only the bytes read so far.
    if (count < 0 || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so a byte 0x0A becomes "0a" and each byte gives exactly two digits.
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}
