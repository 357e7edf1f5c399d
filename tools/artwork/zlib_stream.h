#ifndef ASHVEIL_TOOLS_ARTWORK_ZLIB_STREAM_H_
#define ASHVEIL_TOOLS_ARTWORK_ZLIB_STREAM_H_

// The zlib streams (RFC 1950) of the PNGs: deflate (RFC 1951) written here,
// so that the generator needs no library and its output stays the same
// byte for byte wherever it is built.

#include "tools/artwork/bytes.h"

namespace ashveil::artwork {

// `raw` in stored deflate blocks, which every PNG reader must accept.
Bytes ZlibStored(const Bytes& raw);

// `raw` compressed: LZ77 matches and Huffman codes of each block's own.
Bytes ZlibCompressed(const Bytes& raw);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_ZLIB_STREAM_H_
