/*
 * Compresses a byte string into one complete gzip stream in a single deflate call, for tests
 * needing gzip bodies or files.
 */
#include "gzip_bytes.h"

#include <zlib.h>

namespace proseloom::testing {

std::string GzipBytes(const std::string& bytes) {
    z_stream zs{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, bytes.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace proseloom::testing
