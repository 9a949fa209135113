// Where the texts of strings live.
//
// A short text lies in the arena and goes with its chunk. A long one lies in a StrNode, so it finds
// its own place in the registry. Literals and single characters are shared, and never freed.
#include "runtime/c/internal.h"

enum { kShortTextLimit = kMaxArenaBlock / 4, kMaxTextSize = INT32_MAX - 64, kAsciiCount = 128 };
enum { kInternBuckets = 128, kMaxInterned = 4096, kMaxInternedSize = 64 };

typedef struct InternEntry {
  struct InternEntry* next;
  TextHead head;
} InternEntry;

// An entry is complete before it is linked and never changes, so a lookup needs no lock.
static InternEntry* volatile g_rt_intern[kInternBuckets];
int64_t g_rt_intern_n;

typedef struct TinyText {
  TextHead head;
  char text[2];
} TinyText;

// The text of each ASCII character, after the empty one.
#define TINY_1(c)                                          \
  {                                                        \
    {(c) != 0, (c) != 0, 0, true, kTextShared}, { (c), 0 } \
  }
#define TINY_4(c) TINY_1(c), TINY_1((c) + 1), TINY_1((c) + 2), TINY_1((c) + 3)
#define TINY_16(c) TINY_4(c), TINY_4((c) + 4), TINY_4((c) + 8), TINY_4((c) + 12)
#define TINY_64(c) TINY_16(c), TINY_16((c) + 16), TINY_16((c) + 32), TINY_16((c) + 48)
static TinyText g_rt_tiny_texts[kAsciiCount] = {TINY_64(0), TINY_64(64)};

const char* rt_text_of(const Val* v) {
  return v->t == V_STR && v->s ? v->s : g_rt_tiny_texts[0].text;
}

static char* start_text(TextHead* head, size_t size, TextHome home) {
  char* text = (char*)(head + 1);
  head->size = (uint32_t)size;
  head->chars = head->hash = 0;
  head->ascii = false;
  head->home = home;
  text[size] = '\0';
  return text;
}

static char* allocate_text(size_t size) {
  if (size + 1 <= kShortTextLimit) {
    return start_text(rt_arena_alloc(sizeof(TextHead) + size + 1), size, kTextInArena);
  }
  if (size > kMaxTextSize) rt_out_of_memory();
  StrNode* node = rt_alloc(sizeof *node + size + 1);
  node->cursor.character = node->cursor.byte = 0;
  RT_REGISTER(g_rt_str_head, g_rt_str_n, node);
  return start_text(&node->head, size, kTextInNode);
}

Val rt_string_new(size_t size) {
  Val v;
  v.t = V_STR;
  v.s = allocate_text(size);
  return v;
}

Val rt_string_of(const char* bytes, size_t size) {
  Val v;
  v.t = V_STR;
  if (size == 0) {
    v.s = g_rt_tiny_texts[0].text;
  } else if (size == 1 && (uint8_t)bytes[0] < kAsciiCount) {
    v.s = g_rt_tiny_texts[(uint8_t)bytes[0]].text;
  } else {
    v.s = memcpy(allocate_text(size), bytes, size);
  }
  return v;
}

Val v_str(const char* text) { return rt_string_of(text, text ? strlen(text) : 0); }

void rt_string_free(char* text) {
  if (RT_HEAD(text)->home != kTextInNode) return;
  StrNode* node = RT_NODE(text);
  RT_UNREGISTER(g_rt_str_head, g_rt_str_n, node);
  rt_release(node, sizeof *node + node->head.size + 1);
}

// FNV-1a
#define HASH_BASIS 0x811c9dc5u
#define HASH_STEP(hash, byte) (((hash) ^ (uint8_t)(byte)) * 16777619u)

uint32_t rt_hash_bytes(const char* bytes, size_t size) {
  uint32_t hash = HASH_BASIS;
  for (size_t i = 0; i < size; i++) hash = HASH_STEP(hash, bytes[i]);
  return hash;
}

static char* find_interned(const char* text, uint32_t hash) {
  for (InternEntry* entry = g_rt_intern[hash % kInternBuckets]; entry; entry = entry->next) {
    char* candidate = (char*)(&entry->head + 1);
    if (entry->head.hash == hash && rt_same_name(candidate, text)) return candidate;
  }
  return NULL;
}

// Null when the table is full or there is no memory.
static char* add_interned(const char* text, size_t size, uint32_t hash) {
  rt_spin_lock(&g_rt_lock_mem);
  char* shared = find_interned(text, hash);
  InternEntry* entry = NULL;
  if (!shared && g_rt_intern_n < kMaxInterned) entry = malloc(sizeof *entry + size + 1);
  if (entry) {
    shared = memcpy(start_text(&entry->head, size, kTextShared), text, size);
    entry->head.hash = hash;
    entry->next = g_rt_intern[hash % kInternBuckets];
    rt_track_alloc((int64_t)size + 1);  // its lock also keeps the stores above ahead of the link
    g_rt_intern[hash % kInternBuckets] = entry;
    g_rt_intern_n++;
  }
  rt_spin_unlock(&g_rt_lock_mem);
  return shared;
}

const char* rt_str_intern(const char* text) {
  if (!text) text = "";
  uint32_t hash = HASH_BASIS;
  size_t size = 0;
  for (; text[size]; size++) hash = HASH_STEP(hash, text[size]);

  if (size <= kMaxInternedSize && g_rt_intern_n < kMaxInterned) {
    const char* shared = find_interned(text, hash);
    if (!shared) shared = add_interned(text, size, hash);
    if (shared) return shared;
  }
  rt_track_alloc((int64_t)size + 1);
  return memcpy(allocate_text(size), text, size);
}

Val v_str_lit(const char* text) {
  Val v;
  v.t = V_STR;
  v.s = (char*)rt_str_intern(text);
  return v;
}
