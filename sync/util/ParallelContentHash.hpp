#pragma once

#include "platform/crypto/Sha256.hpp"

// The content hash of the regular file open as `fd`, over the size it has when the call
// starts, with its 4 MiB blocks hashed on `threads` threads at once. Blocks are taken in file
// order, each read front to back by the thread that hashes it, and their digests enter the
// overall hash in order, so the result is what DropboxContentHasher gives for the same bytes.
// Each thread holds one small read buffer, and at most a few digests per thread wait to be
// combined. A file that turns out shorter ends at its last byte. When the system starts fewer
// threads than asked for, those do the work. Throws std::runtime_error (with the system's
// reason) when the file cannot be read or no thread can start.
platform::Sha256::Digest ParallelContentHash(int fd, unsigned threads);

// The pool size for hashing large files: the machine's cores, at most 8.
unsigned ContentHashThreads();
