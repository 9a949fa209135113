// Where the texts of strings live.
//
// A long text lies in a StrNode, so it finds its own place in the registry. A short one lies in the
// arena and goes with its chunk. Texts never change, so equal ones may be shared: literals always
// are, and other short ones whenever an equal text was made recently. That keeps a program which
// handles the same characters and words over and over from growing all the while.
#include "runtime/c/internal.h"

enum { kMaxTextSize = INT32_MAX - 64 };
enum { kRecentTexts = 1 << 16, kRecentWays = 4 };
enum { kInternBuckets = 128, kMaxInterned = 4096, kMaxInternedSize = 64 };

#define IS_SHORT(size) ((size) <= kMaxShortText)

typedef struct InternEntry {
  struct InternEntry* next;
  TextHead head;
} InternEntry;

// An entry is complete before it is linked and never changes, so a lookup needs no lock.
static InternEntry* volatile g_rt_intern[kInternBuckets];
int64_t g_rt_intern_n;

// A text lies in one of the few entries beside that of its hash, until a newer one takes its place.
// Threads may overwrite each other's entries, which only costs them some sharing.
//
// An entry holds the text's address, and above it as much of the hash as the address leaves room
// for: the top 16 bits of a 64-bit address are free, and a 32-bit one leaves a whole word. So a
// lookup reads the text only of an entry that matches its hash. A 32-bit process may read the two
// words of an entry from different writers, which the check of the text also catches.
static volatile uint64_t g_rt_recent_texts[kRecentTexts];

#define TAG_SHIFT (UINTPTR_MAX > 0xFFFFFFFFu ? 48 : 32)
#define TEXT_BITS ((((uint64_t)1) << TAG_SHIFT) - 1)
#define TAG_OF(hash) ((uint64_t)((hash) >> (TAG_SHIFT - 32)) << TAG_SHIFT)

// FNV-1a
#define HASH_BASIS 0x811c9dc5u
#define HASH_STEP(hash, byte) (((hash) ^ (uint8_t)(byte)) * 16777619u)

// The text of each ASCII character, after the empty one, with its hash.
#define TINY_1(c)                                                                              \
  {                                                                                            \
    {(c) != 0, (c) != 0, (c) ? HASH_STEP(HASH_BASIS, c) : HASH_BASIS, true, false}, { (c), 0 } \
  }
#define TINY_4(c) TINY_1(c), TINY_1((c) + 1), TINY_1((c) + 2), TINY_1((c) + 3)
#define TINY_16(c) TINY_4(c), TINY_4((c) + 4), TINY_4((c) + 8), TINY_4((c) + 12)
#define TINY_64(c) TINY_16(c), TINY_16((c) + 16), TINY_16((c) + 32), TINY_16((c) + 48)
TinyText rt_tiny_texts[kAsciiCount] = {TINY_64(0), TINY_64(64)};

const char*(rt_text_of)(const Val* v) {
  return v->t == V_STR && v->s ? v->s : rt_tiny_texts[0].text;
}

// The hash of the bytes that `hash` was made of, followed by these.
static uint32_t hash_more(uint32_t hash, const char* bytes, size_t size) {
  for (size_t i = 0; i < size; i++) hash = HASH_STEP(hash, bytes[i]);
  return hash;
}

uint32_t rt_hash_bytes(const char* bytes, size_t size) {
  return hash_more(HASH_BASIS, bytes, size);
}

static char* start_text(TextHead* head, size_t size, bool in_node) {
  char* text = (char*)(head + 1);
  head->size = (uint32_t)size;
  head->chars = head->hash = 0;
  head->ascii = false;
  head->in_node = in_node;
  text[size] = '\0';
  return text;
}

static char* allocate_text(size_t size) {
  if (IS_SHORT(size)) {
    return start_text(rt_arena_alloc(sizeof(TextHead) + size + 1), size, false);
  }
  if (size > kMaxTextSize) rt_out_of_memory();
  StrNode* node = rt_alloc(sizeof *node + size + 1);
  node->cursor.character = node->cursor.byte = 0;
  RT_REGISTER(g_rt_str_head, g_rt_str_n, node);
  return start_text(&node->head, size, true);
}

// Whether a text holds these bytes first. They are compared a word at a time as far as both reads
// stay on their pages, the last word without the bytes past the end, for a call of memcmp would
// cost more.
static inline bool begins_with(const char* text, const char* bytes, size_t size) {
  size_t done = 0;
  for (; done < size && RT_WORD_READABLE(text + done) && RT_WORD_READABLE(bytes + done);
       done += sizeof(uint64_t)) {
    uint64_t x, y;
    RT_LOAD_WORD(x, text + done);
    RT_LOAD_WORD(y, bytes + done);
    const size_t left = size - done;
    // The first byte is the lowest, so the bytes past the end are the highest.
    if (left < sizeof x) return ((x ^ y) << (8 * (sizeof x - left))) == 0;
    if (x != y) return false;
  }
  for (; done < size; done++) {
    if (text[done] != bytes[done]) return false;
  }
  return true;
}

// The shared text of the bytes of `a` followed by those of `b`, which are short together.
static char* shared_short_text(const char* a, size_t a_size, const char* b, size_t b_size,
                               uint32_t hash) {
  const size_t size = a_size + b_size;
  const uint32_t home = hash % kRecentTexts;
  const uint64_t tag = TAG_OF(hash);
  uint32_t replaced = home ^ (hash / kRecentTexts % kRecentWays);
  for (uint32_t way = 0; way < kRecentWays; way++) {
    const uint64_t entry = g_rt_recent_texts[home ^ way];
    char* text = (char*)(uintptr_t)(entry & TEXT_BITS);
    if (!text) {
      replaced = home ^ way;
      break;
    }
    if ((entry & ~TEXT_BITS) == tag && RT_HEAD(text)->size == size &&
        begins_with(text, a, a_size) && begins_with(text + a_size, b, b_size)) {
      return text;
    }
  }
  char* text = allocate_text(size);
  memcpy(text, a, a_size);
  memcpy(text + a_size, b, b_size);
  RT_HEAD(text)->hash = hash;
  RT_PUBLISH();
  // No system yet gives a program an address that reaches the tag, but such a text would simply
  // not be remembered.
  if (!((uintptr_t)text & ~TEXT_BITS)) g_rt_recent_texts[replaced] = tag | (uintptr_t)text;
  return text;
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
    v.s = rt_tiny_texts[0].text;
  } else if (size == 1 && (uint8_t)bytes[0] < kAsciiCount) {
    v.s = rt_tiny_texts[(uint8_t)bytes[0]].text;
  } else if (IS_SHORT(size)) {
    v.s = shared_short_text(bytes, size, "", 0, rt_hash_bytes(bytes, size));
  } else {
    v.s = memcpy(allocate_text(size), bytes, size);
  }
  return v;
}

char* rt_text_joined(const char* a, const char* b) {
  const size_t a_size = RT_HEAD(a)->size, b_size = RT_HEAD(b)->size, size = a_size + b_size;
  if (size < 2) {
    char room[2];
    memcpy(room, a, a_size);
    memcpy(room + a_size, b, b_size);
    return rt_string_of(room, size).s;
  }
  if (IS_SHORT(size)) {
    // The hash of the first text, once known, only needs the bytes of the second.
    const uint32_t a_hash = RT_HEAD(a)->hash;
    const uint32_t hash = hash_more(a_hash ? a_hash : rt_hash_bytes(a, a_size), b, b_size);
    return shared_short_text(a, a_size, b, b_size, hash);
  }
  char* text = allocate_text(size);
  memcpy(text, a, a_size);
  memcpy(text + a_size, b, b_size);
  RT_HEAD(text)->ascii = RT_HEAD(a)->ascii && RT_HEAD(b)->ascii;
  return text;
}

Val v_str(const char* text) { return rt_string_of(text, text ? strlen(text) : 0); }

void rt_string_free(char* text) {
  if (!RT_HEAD(text)->in_node) return;
  StrNode* node = RT_NODE(text);
  RT_UNREGISTER(g_rt_str_head, g_rt_str_n, node);
  rt_release(node, sizeof *node + node->head.size + 1);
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
    shared = memcpy(start_text(&entry->head, size, false), text, size);
    entry->head.hash = hash;
    entry->next = g_rt_intern[hash % kInternBuckets];
    rt_track_alloc((int64_t)size + 1);
    RT_PUBLISH();
    g_rt_intern[hash % kInternBuckets] = entry;
    g_rt_intern_n++;
  }
  rt_spin_unlock(&g_rt_lock_mem);
  return shared;
}

// The entry of the table for the text, or null when the text has none and can get none.
static char* interned(const char* text, size_t* size) {
  uint32_t hash = HASH_BASIS;
  for (*size = 0; text[*size]; ++*size) hash = HASH_STEP(hash, text[*size]);
  if (*size > kMaxInternedSize || g_rt_intern_n >= kMaxInterned) return NULL;
  char* shared = find_interned(text, hash);
  return shared ? shared : add_interned(text, *size, hash);
}

const char* rt_str_intern(const char* text) {
  if (!text) text = "";
  size_t size;
  const char* shared = interned(text, &size);
  if (shared) return shared;
  rt_track_alloc((int64_t)size + 1);
  return memcpy(allocate_text(size), text, size);
}

LiteralPlace rt_literal_places[kLiteralPlaces];

char* rt_literal_text(const char* text) {
  if (!text) text = "";
  LiteralPlace* place = RT_LITERAL_PLACE(text);
  char* entry = place->entry;
  // The first two bytes settle the shortest, without a call of rt_same_name where tcc compiles.
  if (place->literal == text && entry && entry[0] == text[0] &&
      (!text[0] || (entry[1] == text[1] && (!text[1] || rt_same_name(entry + 2, text + 2))))) {
    return entry;
  }
  size_t size;
  entry = interned(text, &size);
  // The entry still counts, but a text of one character shares the one that indexing hands out,
  // so that comparing the two takes no look at their bytes.
  if (entry && size <= 1 && (uint8_t)entry[0] < kAsciiCount) {
    entry = rt_tiny_texts[(uint8_t)entry[0]].text;
  }
  if (!entry) return (char*)rt_str_intern(text);
  place->entry = entry;
  place->literal = text;
  return entry;
}

Val(v_str_lit)(const char* text) {
  Val v;
  v.t = V_STR;
  v.s = rt_literal_text(text);
  return v;
}
