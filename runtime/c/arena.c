// Where memory comes from. Since almost nothing is freed before the program ends, each thread cuts
// its small blocks from a chunk of its own, without a lock; only large ones come from malloc.
#include "runtime/c/internal.h"

enum { kFirstChunkSize = 4 << 10, kLargestChunkSize = 8 << 20, kBlockAlignment = 8 };

typedef union Chunk {
  union Chunk* older;
  int64_t alignment;
} Chunk;

static Chunk* g_rt_chunks;

static void start_chunk(ThreadState* thread) {
  size_t size = thread->arena_chunk_size ? thread->arena_chunk_size : kFirstChunkSize;
  if (size < kLargestChunkSize) size *= 2;
  Chunk* chunk = malloc(size);
  if (!chunk) rt_out_of_memory();
  rt_spin_lock(&g_rt_lock_mem);
  chunk->older = g_rt_chunks;
  g_rt_chunks = chunk;
  rt_spin_unlock(&g_rt_lock_mem);
  thread->arena_next = (char*)(chunk + 1);
  thread->arena_end = (char*)chunk + size;
  thread->arena_chunk_size = size;
}

// `size` is far below that of a chunk.
void* rt_arena_alloc(size_t size) {
  ThreadState* thread = RT_THREAD();
  size = (size + kBlockAlignment - 1) & ~(size_t)(kBlockAlignment - 1);
  if ((size_t)(thread->arena_end - thread->arena_next) < size) start_chunk(thread);
  void* block = thread->arena_next;
  thread->arena_next += size;
  return block;
}

// No other thread may be running.
void rt_arena_free_all(void) {
  while (g_rt_chunks) {
    Chunk* chunk = g_rt_chunks;
    g_rt_chunks = chunk->older;
    free(chunk);
  }
  ThreadState* thread = rt_tls();
  thread->arena_next = thread->arena_end = NULL;
}

void* rt_alloc(size_t size) {
  if (size <= kMaxArenaBlock) return rt_arena_alloc(size);
  void* block = malloc(size);
  if (!block) rt_out_of_memory();
  return block;
}

// Only ever grows a block.
void* rt_resize(void* block, size_t old_size, size_t new_size) {
  if (old_size <= kMaxArenaBlock) return memcpy(rt_alloc(new_size), block, old_size);
  void* moved = realloc(block, new_size);
  if (!moved) rt_out_of_memory();
  return moved;
}

void rt_release(void* block, size_t size) {
  if (size > kMaxArenaBlock) free(block);
}
