#pragma once

#include "platform/core/Sha256.hpp"

// The content hash of everything the open file `fd` yields until its end, with the 4 MiB
// blocks hashed on `threads` threads: the calling thread reads the blocks in order, the pool
// hashes whole blocks, and the block digests enter the overall hash in order, so the result is
// what DropboxContentHasher gives for the same bytes. At most `threads` + 2 blocks are held.
// Throws std::runtime_error (with the system's reason) when a read fails.
platform::Sha256::Digest ParallelContentHash(int fd, unsigned threads);

// The pool size for hashing large files: the machine's cores, at most 8.
unsigned ContentHashThreads();
